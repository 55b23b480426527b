// A provider library for the tests: it records every call with copies of
// everything it was given and answers as the test arranged. Built twice:
// the second copy lacks MAPISendMail and MAPIFreeBuffer, to show what the
// program does with a provider that misses entry points.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Recorder.h"

using namespace qbx::test;

namespace {

TRecorder g_recorder;

TText Copy(const char* text) { return text ? TText(text) : TText(); }

// Unused by the partial provider, which records no mail.
[[maybe_unused]] TRecordedRecip Copy(const MapiRecipDesc& r) {
  TRecordedRecip out;
  out.Reserved = r.ulReserved;
  out.Class = r.ulRecipClass;
  out.Name = Copy(r.lpszName);
  out.Address = Copy(r.lpszAddress);
  if (r.lpEntryID) out.EntryID.assign(static_cast<const char*>(r.lpEntryID), r.ulEIDSize);
  return out;
}

char* Duplicate(const TText& text) {
  if (!text) return nullptr;
  char* copy = static_cast<char*>(std::malloc(text->size() + 1));
  std::memcpy(copy, text->c_str(), text->size() + 1);
  return copy;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TRecorder* QbxRecorder() { return &g_recorder; }

extern "C" __attribute__((visibility("default"))) ULONG MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR lpszName,
                                                                        FLAGS flFlags, ULONG,
                                                                        lpMapiRecipDesc* lppRecip) {
  const std::string name = lpszName ? lpszName : "";
  g_recorder.Resolves.push_back({name, flFlags});
  TResolveAnswer answer{SUCCESS_SUCCESS, name, name, "id:" + name};
  if (auto it = g_recorder.Answers.find({name, (flFlags & MAPI_DIALOG) != 0}); it != g_recorder.Answers.end())
    answer = it->second;
  if (answer.Result != SUCCESS_SUCCESS) return answer.Result;
  auto* r = static_cast<MapiRecipDesc*>(std::calloc(1, sizeof(MapiRecipDesc)));
  r->ulRecipClass = MAPI_TO;
  r->lpszName = Duplicate(answer.Name);
  r->lpszAddress = Duplicate(answer.Address);
  r->ulEIDSize = static_cast<ULONG>(answer.EntryID.size());
  if (!answer.EntryID.empty()) {
    r->lpEntryID = std::malloc(answer.EntryID.size());
    std::memcpy(r->lpEntryID, answer.EntryID.data(), answer.EntryID.size());
  }
  ++g_recorder.LiveBuffers;
#ifdef QBX_RECORDER_PARTIAL
  // Without MAPIFreeBuffer nobody else can give the record back; this copy
  // of the provider releases its records when it is unloaded, so the leak
  // checker does not blame the program for what it was never able to free.
  struct TUnreleasable {
    std::vector<MapiRecipDesc*> Records;
    ~TUnreleasable() {
      for (MapiRecipDesc* rec : Records) {
        std::free(rec->lpszName);
        std::free(rec->lpszAddress);
        std::free(rec->lpEntryID);
        std::free(rec);
      }
    }
  };
  static TUnreleasable unreleasable;
  unreleasable.Records.push_back(r);
#endif
  *lppRecip = r;
  return SUCCESS_SUCCESS;
}

#ifndef QBX_RECORDER_PARTIAL

extern "C" __attribute__((visibility("default"))) ULONG MAPIFreeBuffer(LPVOID pv) {
  auto* r = static_cast<MapiRecipDesc*>(pv);
  if (!r) return SUCCESS_SUCCESS;
  // Scribbled over before release, so that a caller still reading the entry
  // identifier or the texts afterwards sees garbage even without a
  // memory checker.
  if (r->lpEntryID) std::memset(r->lpEntryID, 0xDD, r->ulEIDSize);
  if (r->lpszName) std::memset(r->lpszName, 'X', std::strlen(r->lpszName));
  if (r->lpszAddress) std::memset(r->lpszAddress, 'X', std::strlen(r->lpszAddress));
  std::free(r->lpEntryID);
  std::free(r->lpszName);
  std::free(r->lpszAddress);
  std::free(r);
  --g_recorder.LiveBuffers;
  return SUCCESS_SUCCESS;
}

extern "C" __attribute__((visibility("default"))) ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam,
                                                                     lpMapiMessage m, FLAGS flFlags, ULONG ulReserved) {
  TRecordedMail mail;
  mail.Session = lhSession;
  mail.UiParam = ulUIParam;
  mail.Flags = flFlags;
  mail.Reserved = ulReserved;
  mail.Subject = Copy(m->lpszSubject);
  mail.NoteText = Copy(m->lpszNoteText);
  if (m->lpOriginator) mail.Originator = Copy(*m->lpOriginator);
  mail.RecipCount = m->nRecipCount;
  mail.HasRecipArray = m->lpRecips != nullptr;
  for (ULONG i = 0; m->lpRecips && i < m->nRecipCount; ++i) mail.Recips.push_back(Copy(m->lpRecips[i]));
  mail.FileCount = m->nFileCount;
  mail.HasFileArray = m->lpFiles != nullptr;
  for (ULONG i = 0; m->lpFiles && i < m->nFileCount; ++i) {
    const MapiFileDesc& f = m->lpFiles[i];
    mail.Files.push_back(
        {f.ulReserved, f.flFlags, f.nPosition, Copy(f.lpszPathName), Copy(f.lpszFileName), f.lpFileType != nullptr});
  }
  g_recorder.Mails.push_back(std::move(mail));
  return g_recorder.SendResult;
}

#endif
