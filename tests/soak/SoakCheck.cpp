// The soak's promises: the model saved and read back, files on disk, the
// checks after every action and the fuller ones.

#include "soak/SoakRun.h"

namespace qbx::soak::detail {

QString TRun::Warning(const QString& key) {
  return QStringLiteral("The species you recorded is a code ") + CodeOf(key) +
         QStringLiteral(" species. Please confirm your selection");
}

void TRun::ExpectMessages(const QStringList& expected) {
  bool same = expected.size() == dialogs_.Messages.size();
  for (qsizetype i = 0; same && i < expected.size(); ++i)
    same = expected[i] == u"*" || expected[i] == dialogs_.Messages[i];
  if (!same)
    Fail("messages", QStringLiteral("expected [%1], shown [%2]").arg(expected.join(u'|'), dialogs_.Messages.join(u'|')));
}

TRun::TSaveTarget TRun::PredictSave(const TListM& m) const {
  TSaveTarget t;
  if (m.Count() == 0) return t;
  const QString built = BuiltName(m);
  if (!NameAllowed(built)) {
    t.error = true;
    return t;
  }
  t.write = true;
  // Its own file is replaced while the date and area are those it had and
  // the file is as the list left it (or gone); otherwise the list takes the
  // first free name of its date and area.
  if (!m.own.isEmpty() && m.ownBuilt == built &&
      (!QFileInfo::exists(Lists() + m.own) || test::ReadBytes(Lists() + m.own) == m.ownBytes)) {
    t.name = m.own;
    return t;
  }
  const QString stem = built.chopped(4);
  for (int n = 1;; ++n) {
    const QString name = m.partial ? (n == 1 ? stem + QStringLiteral(" (incomplete).lst")
                                             : stem + QStringLiteral(" (incomplete %1).lst").arg(n))
                                   : (n == 1 ? built : stem + QStringLiteral(" (%1).lst").arg(n));
    if (!QFileInfo::exists(Lists() + name)) {
      t.name = name;
      return t;
    }
  }
}

QString TRun::SaveDone(TF_Main& win, TListM& m, TSaveTarget t, bool sortedOnScreen) {
  if (!dialogs_.Messages.contains(QStringLiteral("List saved as [") + t.name + u']') &&
      Tolerates("save-name", QStringLiteral("expected \"List saved as [%1]\", shown [%2]").arg(t.name, dialogs_.Messages.join(u'|')))) {
    for (const QString& msg : dialogs_.Messages)
      if (msg.startsWith(QStringLiteral("List saved as ["))) t.name = msg.mid(15).chopped(1);
  }
  const QString path = Lists() + t.name;
  const QByteArray bytes = test::ReadBytes(path);
  CheckFile(win, m, path, bytes, sortedOnScreen);
  if (m.cleanBytes && *m.cleanBytes != bytes)
    Tolerates(SameLinesSorted(*m.cleanBytes, bytes) ? "stable-order" : "byte-for-byte",
         QStringLiteral("a list saved again without a change differs:\n--- before\n%1--- after\n%2")
             .arg(QString::fromUtf8(*m.cleanBytes), QString::fromUtf8(bytes)));
  disk_[path] = bytes;
  m.own = t.name;
  m.ownBuilt = BuiltName(m);
  m.ownBytes = bytes;
  m.cleanBytes = bytes;
  m.name = t.name;
  m.xlsName.clear();
  m.title = QStringLiteral("Devurezi: ") + t.name;
  m.titleKnown = true;
  full_ = true;
  // The window's list is safe in its file: a crash now loses nothing.
  if (&m == &m_) baseline_ = m;
  return t.name;
}

void TRun::CheckFile(TF_Main& win, TListM& m, const QString& path, const QByteArray& bytes, bool orderFromGrid) {
  if (bytes.isEmpty()) Fail("save-file", QStringLiteral("[%1] was not written").arg(path));
  const QStringList lines = ReadTextLines(path);
  const TListReadResult read = ReadListFile(lines, u'/');
  if (read.Error) Fail("read-back", QStringLiteral("line %1: %2").arg(read.Error->Line).arg(read.Error->Message));
  const TListFile& f = read.List;
  const QString date = m.date.toString(QStringLiteral("dd/MM/yyyy"));
  const int shown = m.Count();
  QString count = QString::number(shown + m.carried.size());
  const qsizetype entries = qsizetype(f.Entries.size());
  if (!m.carried.isEmpty() && entries == shown &&
      Tolerates("carried", QStringLiteral("the lines of keys the catalogue lacks were dropped: %1").arg(m.carried.join(u'|')))) {
    m.carried.clear();
    count = QString::number(shown);
  }
  const QString start = m.time[0] + u':' + m.time[1];
  const QString stop = m.time[2] + u':' + m.time[3];
  if (f.Observer != m.observer || f.Area != m.area || f.Date != date || f.Start != start || f.Stop != stop ||
      f.Count != count)
    Fail("read-back", QStringLiteral("header [%1|%2|%3|%4|%5|%6], expected [%7|%8|%9|%10|%11|%12]")
                          .arg(f.Observer, f.Area, f.Date, f.Start, f.Stop, f.Count)
                          .arg(m.observer, m.area, date, start, stop, count));
  if (qsizetype(f.Entries.size()) != shown + m.carried.size())
    Fail("read-back", QStringLiteral("%1 detail lines, expected %2 shown and %3 carried:\n%4")
                          .arg(f.Entries.size())
                          .arg(shown)
                          .arg(m.carried.size())
                          .arg(lines.join(u'\n')));
  QStringList keys;
  for (int i = 0; i < shown; ++i) {
    const TListEntry& e = f.Entries[std::size_t(i)];
    keys << e.Key;
    const auto it = m.rows.constFind(e.Key);
    if (it == m.rows.cend() || !(it->seen || it->heard))
      Fail("read-back", QStringLiteral("key %1 is in the file, not ticked in the list").arg(e.Key));
    const TRowM& r = *it;
    const TSighting s = r.heard ? siHeard : siSeen;
    if (e.Sighting != s || e.No != r.c5 || e.Count != Clean(r.c6) || e.Breeding.trimmed() != CodeShown(r.c7) ||
        e.Notes.value_or(QString()) != Clean(r.c8))
      Fail("read-back", QStringLiteral("line of %1 reads [%2|%3|%4|%5|%6], expected [%7|%8|%9|%10|%11]")
                            .arg(e.Key, e.Sighting == siHeard ? "h" : "s", e.No, e.Count, e.Breeding)
                            .arg(e.Notes.value_or(QString()), s == siHeard ? "h" : "s", r.c5, Clean(r.c6), CodeShown(r.c7))
                            .arg(Clean(r.c8)));
  }
  if (keys.size() != QSet<QString>(keys.begin(), keys.end()).size())
    Fail("read-back", QStringLiteral("a key written twice: %1").arg(keys.join(u',')));
  for (qsizetype i = 0; i < m.carried.size(); ++i)
    if (lines.value(kListHeaderLines + shown + i) != m.carried[i])
      Fail("carried", QStringLiteral("line %1 is [%2], expected the carried line [%3]")
                          .arg(kListHeaderLines + shown + i + 1)
                          .arg(lines.value(kListHeaderLines + shown + i), m.carried[i]));
  if (orderFromGrid) {
    QStringList onScreen;
    for (int r = 1; r < win.List->RowCount(); ++r)
      if (Ticked(win, 3, r) || Ticked(win, 4, r)) onScreen << win.List->GetCellText(2, r);
    if (onScreen != keys)
      Fail("order", QStringLiteral("file order %1, grid order after the save %2").arg(keys.join(u','), onScreen.join(u',')));
  }
}

bool TRun::ModelSave(TF_Main& win, TListM& m, const TSaveTarget& t, bool sorted, QStringList* msgs) {
  if (t.error) {
    if (msgs) *msgs << QStringLiteral("*");
    return false;
  }
  if (!t.write) return true;
  const QString name = SaveDone(win, m, t, sorted);
  if (msgs) *msgs << QStringLiteral("List saved as [") + name + u']';
  return true;
}

std::optional<TListM> TRun::ModelLoad(const QString& path, const TListM& before) {
  const QStringList lines = ReadTextLines(path);
  const TListFile header = ReadListHeader(lines);
  if (header.Type != kListType) return std::nullopt;
  TListM m = FreshList(before.observer);
  m.observer = header.Observer;
  m.area = header.Area;
  m.date = QDate::fromString(header.Date, QStringLiteral("dd/MM/yyyy"));
  // What the program wrote between the hours and the minutes parts them.
  const auto split = [](const QString& v, QString& h, QString& mm) {
    const qsizetype colon = v.lastIndexOf(u':');
    h = PadTime(colon >= 0 ? v.left(colon) : v.mid(0, 2));
    mm = PadTime(colon >= 0 ? v.mid(colon + 1) : v.mid(3, 2));
  };
  split(header.Start, m.time[0], m.time[1]);
  split(header.Stop, m.time[2], m.time[3]);
  const QStringList keys = CatalogueKeys();
  for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
    const QStringList fields = SplitListFields(lines[i]);
    TListEntry e;
    try {
      e = DecodeDetail(fields, int(i + 1));
    } catch (...) {
      // Reading stops here; the lines before it stay, under the name the
      // window had, and the list is never saved over a list file.
      m.Tidy();
      m.partial = true;
      m.name = QStringLiteral("New list");
      m.title = QStringLiteral("Devurezi: New list");
      m.cleanBytes.reset();
      return m;
    }
    // The species with this very key; failing that, one whose key differs
    // only in letter case.
    QString key;
    if (keys.contains(e.Key)) key = e.Key;
    else
      for (const QString& k : keys)
        if (k.compare(e.Key, Qt::CaseInsensitive) == 0) {
          key = k;
          break;
        }
    if (key.isEmpty()) {
      m.carried << lines[i];
      continue;
    }
    TRowM& r = m.Row(key);
    if (e.Sighting == siSeen) r.seen = true;
    if (e.Sighting == siHeard) r.heard = true;
    r.c5 = e.No;
    r.c6 = e.Count;
    r.c7 = e.Breeding.trimmed().isEmpty() ? QString() : (e.BreedingIndex >= 0 && e.BreedingIndex < 6 ? kBreeding[e.BreedingIndex] : QString());
    if (e.Notes) r.c8 = *e.Notes;
  }
  m.Tidy();
  m.name = QFileInfo(path).fileName();
  m.title = QStringLiteral("Devurezi: ") + m.name;
  m.titleKnown = true;
  // A file read from the Lists folder is the list's own; one read from
  // anywhere else is not, and a save never replaces it.
  if (QFileInfo(path).absolutePath() + u'/' == Lists()) {
    m.own = m.name;
    m.ownBuilt = BuiltName(m);
  }
  m.ownBytes = test::ReadBytes(path);
  m.cleanBytes = m.ownBytes;
  return m;
}

QStringList TRun::ListFilesNow() const {
  QStringList names = QDir(Lists()).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
  QStringList paths;
  for (const QString& n : names) paths << Lists() + n;
  for (const TOutsideList& o : OutsideLists()) paths << base_ + QStringLiteral("outside/") + o.Name;
  return paths;
}

void TRun::Check() {
  TF_Main& win = w();
  const TListM& m = m_;
  int ticked = 0;
  for (int r = 1; r < win.List->RowCount(); ++r) {
    const QString key = win.List->GetCellText(2, r);
    const TRowM want = m.rows.value(key);
    const bool seen = Ticked(win, 3, r);
    const bool heard = Ticked(win, 4, r);
    ticked += (seen || heard) ? 1 : 0;
    const QString c5 = win.List->GetCellText(5, r), c6 = win.List->GetCellText(6, r);
    const QString c7 = win.List->GetCellText(7, r), c8 = win.List->GetCellText(8, r);
    if (seen != want.seen || heard != want.heard || c5 != want.c5 || c6 != want.c6 ||
        CodeShown(c7) != CodeShown(want.c7) || c8 != want.c8)
      Fail("grid", QStringLiteral("row of %1 shows [%2|%3|%4|%5|%6|%7], expected [%8|%9|%10|%11|%12|%13]")
                       .arg(key, seen ? "s" : "-", heard ? "h" : "-", c5, c6, c7)
                       .arg(c8, want.seen ? "s" : "-", want.heard ? "h" : "-", want.c5, want.c6, want.c7)
                       .arg(want.c8));
  }
  if (win.Selected->text() != QString::number(ticked) || ticked != m.Count())
    Fail("count", QStringLiteral("Selected shows %1, %2 rows are ticked, the model has %3")
                      .arg(win.Selected->text())
                      .arg(ticked)
                      .arg(m.Count()));
  const QString h[] = {win.Observer->text(), win.Area->currentText(), win.Sight->date().toString(Qt::ISODate),
                       win.StartH->text(), win.StartM->text(), win.StopH->text(), win.StopM->text()};
  const QString e[] = {m.observer, m.area, m.date.toString(Qt::ISODate), m.time[0], m.time[1], m.time[2], m.time[3]};
  for (int i = 0; i < 7; ++i)
    if (h[i] != e[i]) Fail("header", QStringLiteral("field %1 shows [%2], expected [%3]").arg(i).arg(h[i], e[i]));
  if (m.titleKnown && win.windowTitle() != m.title)
    Fail("title", QStringLiteral("title [%1], expected [%2]").arg(win.windowTitle(), m.title));
}

bool TRun::IsJournal(const QString& name) {
  return (name.startsWith(u".unsaved-") || name.startsWith(u"Unsaved list ")) && name.endsWith(u".journal");
}

void TRun::FullCheck() {
  full_ = false;
  sinceFull_ = 0;
  if (w().List->RowCount() != CatalogueKeys().size() + 1)
    Fail("grid", QStringLiteral("%1 rows for %2 species").arg(w().List->RowCount()).arg(CatalogueKeys().size()));
  QSet<QString> seen;
  QDirIterator it(base_, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    if (info.isDir() && !info.isSymLink()) {
      if (path + u'/' != prog_ && path + u'/' != Lists() && path != base_ + QStringLiteral("outside"))
        Fail("no-stray-files", QStringLiteral("a folder appeared: %1").arg(path));
      continue;
    }
    if (path == prog_ + QStringLiteral("defaults.txt")) {
      if (ReadTextLines(path) != defaults_) Fail("defaults", QStringLiteral("defaults.txt changed"));
      continue;
    }
    if (info.path() + u'/' == Lists() && IsJournal(info.fileName())) continue;
    const auto d = disk_.constFind(path);
    if (d == disk_.cend()) Fail("no-stray-files", QStringLiteral("a file appeared: %1").arg(path));
    if (*d && test::ReadBytes(path) != **d)
      Fail("list-untouched", QStringLiteral("[%1] changed without a save of its own list").arg(path));
    seen.insert(path);
  }
  for (auto d = disk_.cbegin(); d != disk_.cend(); ++d)
    if (!seen.contains(d.key())) Fail("list-untouched", QStringLiteral("[%1] disappeared").arg(d.key()));
}

}  // namespace qbx::soak::detail
