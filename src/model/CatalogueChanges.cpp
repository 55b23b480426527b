/*
 * Reads a catalogue's changes file into steps, one per version line, each holding rules keyed by
 * old species key, and uses them to map a list's keys forward and to pick the key to write back.
 * TChangesReader takes one comma-split line at a time, appends rules to the last step and records
 * faults by line and field without stopping; FromText then drops steps that got no rule. Map
 * follows a key through the steps that apply to a list's date, and KeyToWrite searches the steps'
 * old keys for one that maps back to a wanted key.
 */
#include "model/CatalogueChanges.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "model/DelimitedFields.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace qbx {
namespace {

// Reads the lines of the file into steps, reporting what is wrong.
class TChangesReader {
 public:
  TChangesReader(std::vector<TCatalogueChanges::TStep>& steps, std::vector<TChangesFault>* faults)
      : steps_(steps), faults_(faults) {}

  void Line(int line, const std::vector<QStringView>& raw) {
    line_ = line;
    fields_.clear();
    for (QStringView f : raw) fields_ << f.trimmed().toString();
    const QString kind = fields_.value(0).toLower();
    // Fields are trimmed and the kind is matched without regard to case; blank lines and lines
    // whose first field starts with # are skipped.
    if (kind.isEmpty() || kind.startsWith(u'#')) return;
    if (kind == u"version") Version();
    else if (kind == u"renamed") Renamed();
    else if (kind == u"lumped") Lumped();
    else if (kind == u"split") Split();
    else if (kind == u"area") Area();
    else
      Fault(1, QCoreApplication::translate("model",
                                           "\"%1\" is not a kind of change (version, renamed, lumped, split or area)")
                   .arg(fields_[0]));
  }

 private:
  using TStep = TCatalogueChanges::TStep;
  using TRule = TCatalogueChanges::TRule;

  void Fault(int field, const QString& message) {
    if (faults_) faults_->push_back({line_, field, message});
  }
  // The line holds at least n fields, each of them from the second on
  // something; else the fault names the first one missing.
  bool Needs(int n) {
    // Field numbers in faults count from 1. Example: "renamed,abc" with n 3 finds index 2 beyond
    // the line and reports field 3 as needing at least 3 fields.
    for (int k = 1; k < n; ++k)
      if (fields_.value(k).isEmpty()) {
        Fault(k + 1, k < fields_.size()
                         ? QCoreApplication::translate("model", "the field is empty")
                         : QCoreApplication::translate("model", "the line needs at least %1 fields").arg(n));
        return false;
      }
    return true;
  }
  TStep& Current() {
    // Changes before any version line go into a step with no name and no start date.
    if (steps_.empty()) steps_.emplace_back();
    return steps_.back();
  }
  // The old key is not changed yet in the step; field: where it stands.
  bool Fresh(const QString& old, int field) {
    if (!Current().ByOldKey.Find(old)) return true;
    Fault(field, QCoreApplication::translate("model", "the key %1 is changed twice in one version").arg(old));
    return false;
  }
  void Add(const QString& old, TRule rule) {
    TStep& step = Current();
    // ByOldKey holds the rule's index in Rules, and OldKeys keeps the old keys in file order for
    // KeyToWrite.
    step.ByOldKey.Add(old, int(step.Rules.size()));
    step.OldKeys.push_back(old);
    step.Rules.push_back(std::move(rule));
  }

  void Version() {
    if (!Needs(2)) return;
    TStep step;
    step.Name = fields_[1];
    if (!fields_.value(2).isEmpty()) {
      step.From = QDate::fromString(fields_[2], Qt::ISODate);
      if (!step.From.isValid()) {
        Fault(3, QCoreApplication::translate("model", "'%1' is not a date written as yyyy-mm-dd").arg(fields_[2]));
        // The line is then dropped, so the changes under it join the step before it, or the
        // unnamed first one.
        return;
      }
    }
    steps_.push_back(std::move(step));
  }
  void Renamed() {
    if (!Needs(3) || !Fresh(fields_[1], 2)) return;
    Add(fields_[1], {TKeyChange::kcRenamed, fields_[2], {}, {}});
  }
  void Lumped() {
    // Format: lumped, target, then two or more old keys, each given a rule to the target. Every
    // old key is checked against the step and against the line's earlier keys before any rule is
    // added, so a faulty line adds nothing.
    if (!Needs(4)) return;
    for (int k = 2; k < fields_.size(); ++k) {
      if (fields_[k].isEmpty()) return Fault(k + 1, QCoreApplication::translate("model", "the field is empty"));
      if (!Fresh(fields_[k], k + 1)) return;
      for (int j = 2; j < k; ++j)
        if (FoldedKey(fields_[j]) == FoldedKey(fields_[k]))
          return Fault(
              k + 1,
              QCoreApplication::translate("model", "the key %1 is changed twice in one version").arg(fields_[k]));
    }
    for (int k = 2; k < fields_.size(); ++k) Add(fields_[k], {TKeyChange::kcLumped, fields_[1], {}, {}});
  }
  void Split() {
    // Format: split, old key, then two or more new keys; the first of them is the default target
    // and is also listed among SplitKeys.
    if (!Needs(4) || !Fresh(fields_[1], 2)) return;
    TRule rule{TKeyChange::kcSplitByDefault, fields_[2], {}, {}};
    for (int k = 2; k < fields_.size(); ++k) {
      if (fields_[k].isEmpty()) return Fault(k + 1, QCoreApplication::translate("model", "the field is empty"));
      rule.SplitKeys << fields_[k];
    }
    Add(fields_[1], std::move(rule));
  }
  void Area() {
    // Format: area, old key, one of its split keys, then places. The split must stand earlier in
    // the same step; places are stored folded to match the folded area in Map, while the key keeps
    // its spelling from this line.
    if (!Needs(4)) return;
    TStep& step = Current();
    const int* at = step.ByOldKey.Find(fields_[1]);
    if (!at || step.Rules[std::size_t(*at)].Kind != TKeyChange::kcSplitByDefault)
      return Fault(
          2,
          QCoreApplication::translate("model", "no split of %1 comes before this line in its version").arg(fields_[1]));
    TRule& rule = step.Rules[std::size_t(*at)];
    if (!rule.SplitKeys.contains(fields_[2], Qt::CaseInsensitive))
      return Fault(3, QCoreApplication::translate("model", "%1 is not one of the keys %2 is split into")
                          .arg(fields_[2], fields_[1]));
    for (int k = 3; k < fields_.size(); ++k)
      if (!fields_[k].isEmpty()) rule.ByArea.emplace_back(FoldedKey(fields_[k]), fields_[2]);
  }

  std::vector<TStep>& steps_;
  std::vector<TChangesFault>* faults_;
  QStringList fields_;
  int line_ = 0;
};

}  // namespace

TCatalogueChanges TCatalogueChanges::FromText(QStringView text, std::vector<TChangesFault>* faults) {
  TCatalogueChanges changes;
  TChangesReader reader(changes.steps_, faults);
  TDelimitedSplitter splitter(QChar(u','), TFieldBreaks::fbLineFeed);
  const QStringList lines = SplitLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) reader.Line(int(i) + 1, splitter.Split(lines[i]));
  // A version line with no change under it changes nothing.
  std::erase_if(changes.steps_, [](const TStep& s) { return s.Rules.empty(); });
  return changes;
}

TCatalogueChanges TCatalogueChanges::FromBytes(const QByteArray& bytes, std::vector<TChangesFault>* faults) {
  return FromText(DecodeText(UpToCtrlZ(bytes)), faults);
}

TCatalogueChanges TCatalogueChanges::Read(const QString& path, std::vector<TChangesFault>* faults) {
  // A missing file gives empty changes and no fault.
  if (!QFileInfo::exists(path)) return {};
  // One byte past the limit is asked for, so a larger file shows up as a longer result.
  const QByteArray bytes = ReadRegularFile(path, kMaxChangesFileBytes + 1);
  // Read in part, its last line could be cut inside a key and name another
  // species: such a file counts for nothing.
  if (bytes.size() > kMaxChangesFileBytes) {
    // This fault has line and field 0, which ChangesFaultText prints without a field.
    if (faults)
      faults->push_back({0, 0,
                         QCoreApplication::translate("model",
                                                     "%1 is larger than %2 MB, far larger than any catalogue's "
                                                     "changes, and is not read")
                             .arg(path, QString::number(kMaxChangesFileBytes >> 20))});
    return {};
  }
  return FromBytes(bytes, faults);
}

TMappedKey TCatalogueChanges::Map(QStringView key, QStringView area, const QDate& listDate,
                                  const std::function<bool(QStringView)>& known) const {
  TMappedKey mapped{key.toString(), TKeyChange::kcUnchanged};
  const QString place = FoldedKey(area.trimmed());
  // Each step once, in order: a key given back an earlier meaning by a
  // later step goes back to it and no further.
  for (const TStep& step : steps_) {
    if (!Applies(step, listDate)) continue;
    // Each step looks up the key the earlier steps produced, so renaming A to B in one version and
    // B to C in a later one maps A to C.
    const int* at = step.ByOldKey.Find(mapped.Key);
    if (!at) continue;
    const TRule& rule = step.Rules[std::size_t(*at)];
    TKeyChange how = rule.Kind;
    mapped.Key = rule.Target;
    // A listed place equal to the folded area overrides the rule's target.
    for (const auto& [where, to] : rule.ByArea)
      if (where == place) {
        mapped.Key = to;
        how = TKeyChange::kcSplitByArea;
        break;
      }
    // How keeps the highest kind, in the enum's order, met along the way.
    if (how > mapped.How) mapped.How = how;
  }
  // Renamed and back again is no change; a split's default still wants the
  // member's word, whatever key it gave.
  if ((mapped.How == TKeyChange::kcRenamed || mapped.How == TKeyChange::kcLumped) && mapped.Key == key)
    mapped.How = TKeyChange::kcUnchanged;
  // A caller's check that rejects the result marks it unknown, whatever the steps did.
  if (known && !known(mapped.Key)) mapped.How = TKeyChange::kcUnknown;
  return mapped;
}

QString TCatalogueChanges::KeyToWrite(const QString& key, QStringView area, const QDate& listDate) const {
  const QString folded = FoldedKey(key);
  if (FoldedKey(Map(key, area, listDate).Key) == folded) return key;
  // An older key that reads back as this one; one an area decides before
  // one the default decides, which would be marked again when read.
  QString byDefault;
  for (const TStep& step : steps_) {
    if (!Applies(step, listDate)) continue;
    // Each old key of each applying step is mapped forward; one that lands on this key, compared
    // folded, could be written instead.
    for (const QString& old : step.OldKeys) {
      const TMappedKey back = Map(old, area, listDate);
      if (FoldedKey(back.Key) != folded) continue;
      // One whose mapping is not marked as a split's default is returned at once; otherwise the
      // first default one is kept in case nothing better turns up.
      if (back.How != TKeyChange::kcSplitByDefault) return old;
      if (byDefault.isEmpty()) byDefault = old;
    }
  }
  return byDefault.isEmpty() ? key : byDefault;
}

QString ChangesFaultText(const QString& fileName, const TChangesFault& fault) {
  // A field of 0 takes the shorter form without a field number.
  return fault.Field > 0 ? QCoreApplication::translate("model", "%1, line %2, field %3: %4")
                               .arg(fileName, QString::number(fault.Line), QString::number(fault.Field), fault.Message)
                         : QCoreApplication::translate("model", "%1, line %2: %3")
                               .arg(fileName, QString::number(fault.Line), fault.Message);
}

}  // namespace qbx
