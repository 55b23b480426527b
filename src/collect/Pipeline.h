#pragma once
// The collection as one pipeline: scan -> read ahead -> prepare -> sink.
//
// The scan hands the list files over a step at a time: all the files of
// the inputs at once (FindListFiles), for a run that reads them all, or a
// folder at a time (WalkListFolders), for a run into a store, which
// reads only what changed. Of each step's files the sink says which it
// reads; those are read a few ahead on a thread of their own, prepared
// there for the sink, and handed to it in their order, with the folders
// that cannot be read in their places among them. The sinks are the
// workbook (sink/workbook) and the store, with a workbook from it
// (sink/store).

#include <QByteArray>
#include <cstddef>

#include "collect/read/ReadAhead.h"
#include "collect/scan/ListFiles.h"

namespace qbx::collect {

// One step of the scan, in the order of the files' paths.
class TScanStep {
 public:
  virtual ~TScanStep() = default;
  virtual std::size_t size() const = 0;
  // A folder that cannot be read, in its place among the files.
  virtual bool HasProblem(std::size_t i) const = 0;
  virtual TInputFile operator[](std::size_t i) const = 0;
  // The name as the disk holds it; read on the reader thread.
  virtual QByteArray Native(std::size_t i) const = 0;
};

class TSink {
 public:
  virtual ~TSink() = default;

  // How the files a sink takes are read: how many ahead, and whether the
  // bytes' digest is made (a run without a store has no use for it).
  struct TReading {
    std::size_t Depth = 32;
    bool Hash = true;
  };
  virtual TReading Reading() const = 0;

  // A step begins: its files, before any is chosen.
  virtual void Begin(const TScanStep& files) { (void)files; }
  // Whether the file at place i, which is no folder, is read.
  virtual bool Wants(const TScanStep& files, std::size_t i) = 0;
  // The step's files are chosen; none has been read yet.
  virtual void Chosen() {}
  // On the reader thread: each file read, k its place among those read.
  virtual void Prepare(TReadFile& file, std::size_t k) = 0;
  // In the order of the step: a folder that cannot be read, and a file read.
  virtual void Unreadable(const TInputFile& folder, std::size_t i) = 0;
  virtual void Take(const TScanStep& files, std::size_t i, TReadFile&& file) = 0;
};

// One step of the scan through the pipeline into the sink.
void RunStep(const TScanStep& files, TSink& sink);

}  // namespace qbx::collect
