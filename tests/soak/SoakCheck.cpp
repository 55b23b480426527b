// The soak's promises: the model saved and read back, files on disk, the
// checks after every action and the fuller ones.

#include "soak/SoakRun.h"

namespace qbx::soak::detail {

QString TRun::Warning(const QString& key) {
  return QStringLiteral("The species you recorded is a code ") + CodeOf(key) +
         QStringLiteral(" species. Please confirm your selection");
}

void TRun::ExpectMessages(const QStringList& expected) {
  // A journal that cannot be written while a fault is in force says so once;
  // from then on a restore may hold less than the window did.
  if (Faulty())
    for (qsizetype i = dialogs_.Messages.size() - 1; i >= 0; --i)
      if (dialogs_.Messages[i].startsWith(QStringLiteral("Changes to this list can no longer be kept safe"))) {
        dialogs_.Messages.removeAt(i);
        journalDoubt_ = true;
      }
  bool same = expected.size() == dialogs_.Messages.size();
  for (qsizetype i = 0; same && i < expected.size(); ++i)
    same = expected[i] == u"*" || expected[i] == dialogs_.Messages[i];
  if (!same)
    Fail("messages",
         QStringLiteral("expected [%1], shown [%2]").arg(expected.join(u'|'), dialogs_.Messages.join(u'|')));
}

QString TRun::TSaveTarget::Message() const {
  const QString saved = QStringLiteral("List saved as [") + name + u']';
  if (!readOnlyOwn) return saved;
  return QStringLiteral("*") + saved;  // the note names the read-only file first
}

TRun::TSaveTarget TRun::PredictSave(const TListM& m) const {
  TSaveTarget t;
  // Species the catalogue lacks are a list too.
  if (m.Count() == 0 && m.carried.isEmpty()) return t;
  const QString built = BuiltName(m);
  if (!NameAllowed(built)) {
    t.error = true;
    return t;
  }
  // A read-only folder, or a full disk, fails the save wherever it goes.
  const bool fails = readOnlyFolder_ || fsize_.has_value();
  t.write = true;
  const auto firstFree = [&] {
    const QString stem = built.chopped(4);
    for (int n = 1;; ++n) {
      const QString name = m.partial ? (n == 1 ? stem + QStringLiteral(" (incomplete).lst")
                                               : stem + QStringLiteral(" (incomplete %1).lst").arg(n))
                                     : (n == 1 ? built : stem + QStringLiteral(" (%1).lst").arg(n));
      if (!QFileInfo::exists(Lists() + name)) return name;
    }
  };
  // Its own file is replaced while the date and area are those it had and
  // the file is as the list left it (or gone); otherwise the list takes the
  // first free name of its date and area.
  if (!m.own.isEmpty() && m.ownBuilt == built &&
      (!QFileInfo::exists(Lists() + m.own) || test::ReadBytes(Lists() + m.own) == m.ownBytes)) {
    t.name = m.own;
    // A read-only own file: the list goes beside it, under a free name.
    if (readOnly_.contains(Lists() + m.own) && QFileInfo::exists(Lists() + m.own)) {
      t.readOnlyOwn = true;
      t.name = firstFree();
    }
    t.error = fails;
    return t;
  }
  t.name = firstFree();
  t.error = fails;
  return t;
}

TRun::TSavePlan TRun::PlanSave(const TListM& m, bool leaving, int answer) const {
  TSavePlan p;
  // A list leaving the window as it was read or saved is in its file.
  if (leaving && m.FromFile() && m.changed == TListM::chNo) {
    p.skip = true;
    return p;
  }
  p.maybe = leaving && m.FromFile() && m.changed == TListM::chMaybe;
  TListM after = m;
  for (auto it = m.rows.cbegin(); it != m.rows.cend(); ++it) {
    const TRowM& r = *it;
    if (r.seen || r.heard) continue;
    if (!r.c5.trimmed().isEmpty() || !r.c6.trimmed().isEmpty() || !r.c7.trimmed().isEmpty() ||
        !r.c8.trimmed().isEmpty())
      p.ticks << it.key();
  }
  if (!p.ticks.isEmpty()) {
    p.asked = true;
    if (answer == anYes) {
      for (const QString& k : p.ticks) after.rows[k].seen = true;
    } else if (answer == anNo) {
      p.ticks.clear();
    } else {
      // Return presses Cancel, the default; so does Escape.
      p.stopped = true;
      return p;
    }
  }
  p.t = PredictSave(after);
  return p;
}

TRun::TSaved TRun::FollowSave(TF_Main& win, TListM& m, const TSavePlan& p, bool sorted, QStringList& msgs) {
  if (p.skip) return TSaved::Done;
  if (p.maybe) {
    bool acted = false;
    for (const QString& msg : dialogs_.Messages)
      acted = acted || msg.startsWith(QStringLiteral("Entries were typed for ")) ||
              msg.contains(QStringLiteral("List saved as ["));
    if (!acted) {
      m.changed = TListM::chNo;
      return TSaved::Done;
    }
  }
  if (p.asked) {
    const qsizetype at = msgs.size();
    msgs << QStringLiteral("*");
    const QString shown = dialogs_.Messages.value(at);
    const qsizetype n = p.stopped || p.ticks.isEmpty() ? -1 : p.ticks.size();
    if (!shown.startsWith(QStringLiteral("Entries were typed for ")) ||
        (n >= 0 && !shown.startsWith(QStringLiteral("Entries were typed for %1 species").arg(n))))
      Fail("unticked-entries",
           QStringLiteral("expected the question about %1 species, shown [%2]")
               .arg(n >= 0 ? QString::number(n) : QStringLiteral("the"), dialogs_.Messages.join(u'|')));
  }
  if (p.stopped) return TSaved::Stopped;
  for (const QString& k : p.ticks) {
    m.rows[k].seen = true;
    m.changed = TListM::chYes;
    m.cleanBytes.reset();
  }
  if (p.t.error) {
    msgs << QStringLiteral("*");
    // The own file read-only, and no name beside it can be written either:
    // the list stays its file's own, and a save once the file can be
    // written again replaces it.
    return TSaved::Failed;
  }
  if (!p.t.write) return TSaved::Done;
  SaveDone(win, m, p.t, sorted);
  if (p.t.readOnlyOwn) msgs << QStringLiteral("*");
  else msgs << p.t.Message();
  return TSaved::Done;
}

QString TRun::SaveDone(TF_Main& win, TListM& m, TSaveTarget t, bool sortedOnScreen) {
  bool said = false;
  for (const QString& msg : dialogs_.Messages)
    said = said || msg == t.Message() ||
           (t.readOnlyOwn && msg.endsWith(QStringLiteral("\nList saved as [") + t.name + u']') &&
            msg.startsWith(u'[' + m.own + QStringLiteral("] cannot be written")));
  if (!said &&
      Tolerates(
          "save-name",
          QStringLiteral("expected \"List saved as [%1]\", shown [%2]").arg(t.name, dialogs_.Messages.join(u'|')))) {
    for (const QString& msg : dialogs_.Messages)
      if (msg.startsWith(QStringLiteral("List saved as ["))) t.name = msg.mid(15).chopped(1);
  }
  const QString path = Lists() + t.name;
  const QByteArray bytes = test::ReadBytes(path);
  CheckFile(win, m, path, bytes, sortedOnScreen);
  if (m.cleanBytes && *m.cleanBytes != bytes && !t.readOnlyOwn)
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
  m.changed = TListM::chNo;
  // A list that had no file of its own before is in one now.
  m.title = QStringLiteral("Devurezi: ") + t.name;
  m.titleKnown = true;
  full_ = true;
  // The window's list is safe in its file: a crash now loses nothing.
  if (&m == &m_) baseline_ = m;
  return t.name;
}

void TRun::CheckFile(TF_Main& win, TListM& m, const QString& path, const QByteArray& bytes, bool orderFromGrid) {
  (void)win;
  (void)orderFromGrid;
  if (bytes.isEmpty()) Fail("save-file", QStringLiteral("[%1] was not written").arg(path));
  // Read as the format says, by this test's own reader: a fault the
  // program's writer and reader share cannot hide here.
  if (bytes.contains('\0') || !bytes.endsWith("\r\n") || bytes.count("\r\n") != bytes.count('\n') ||
      bytes.count('\n') != bytes.count('\r'))
    Fail("read-back", QStringLiteral("[%1] is not lines ending in CR LF, free of NUL").arg(path));
  const QStringList lines = TextLines(bytes);
  const QString date = m.date.toString(QStringLiteral("dd/MM/yyyy"));
  const int shown = m.Count();
  QString count = QString::number(shown + m.carried.size());
  const QString start = m.time[0] + u':' + m.time[1];
  const QString stop = m.time[2] + u':' + m.time[3];
  const QStringList header = {QStringLiteral("Type=QBX1"),      QStringLiteral("Observer=") + m.observer,
                              QStringLiteral("Area=") + m.area, QStringLiteral("Date=") + date,
                              QStringLiteral("Start=") + start, QStringLiteral("Stop=") + stop,
                              QStringLiteral("Count=") + count};
  if (lines.mid(0, kListHeaderLines) != header)
    Fail(
        "read-back",
        QStringLiteral("header [%1], expected [%2]").arg(lines.mid(0, kListHeaderLines).join(u'|'), header.join(u'|')));
  if (lines.size() - kListHeaderLines != shown + m.carried.size())
    Fail("read-back", QStringLiteral("%1 detail lines, expected %2 shown and %3 carried:\n%4")
                          .arg(lines.size() - kListHeaderLines)
                          .arg(shown)
                          .arg(m.carried.size())
                          .arg(lines.join(u'\n')));
  QStringList keys;
  for (int i = 0; i < shown; ++i) {
    const QString& line = lines[kListHeaderLines + i];
    QList<bool> blank;
    const QStringList f = Fields(line, &blank);
    const QString key = f.value(0);
    keys << key;
    const auto it = m.rows.constFind(key);
    if (it == m.rows.cend() || !(it->seen || it->heard))
      Fail("read-back", QStringLiteral("key %1 is in the file, not ticked in the list").arg(key));
    const TRowM& r = *it;
    // A row still as its line left it is written back as that line.
    const auto read = m.readRows.constFind(key);
    if (read != m.readRows.cend() && read->row == r) {
      if (line != read->line)
        Fail("byte-for-byte",
             QStringLiteral("the row of %1 is as read from [%2], but written as [%3]").arg(key, read->line, line));
      continue;
    }
    // Entries still as read keep their text; what was typed is cleaned.
    const bool sameCount = read != m.readRows.cend() && read->row.c6 == r.c6;
    const bool sameNotes = read != m.readRows.cend() && read->row.c8 == r.c8;
    const QString wantCount = sameCount ? r.c6 : Clean(r.c6);
    const QString wantNotes = sameNotes ? r.c8 : Clean(r.c8);
    const QString letter = r.heard ? QStringLiteral("h") : QStringLiteral("s");
    if (f.size() < 5 || f.size() > 6 || f[1] != letter || f[2] != r.c5 || f[3] != wantCount ||
        f[4] != CodeShown(r.c7) || f.value(5) != wantNotes || (r.c7 == kBreeding[0]) != blank.value(4))
      Fail("read-back", QStringLiteral("line of %1 is [%2], expected [%3|%4|%5|%6|%7|%8]")
                            .arg(key, line, letter, r.c5, wantCount,
                                 r.c7 == kBreeding[0] ? QStringLiteral("blank") : CodeShown(r.c7))
                            .arg(wantNotes));
  }
  if (keys.size() != QSet<QString>(keys.begin(), keys.end()).size())
    Fail("read-back", QStringLiteral("a key written twice: %1").arg(keys.join(u',')));
  for (qsizetype i = 0; i < m.carried.size(); ++i)
    if (lines.value(kListHeaderLines + shown + i) != m.carried[i])
      Fail("carried", QStringLiteral("line %1 is [%2], expected the carried line [%3]")
                          .arg(kListHeaderLines + shown + i + 1)
                          .arg(lines.value(kListHeaderLines + shown + i), m.carried[i]));
  CheckKeyOrder(keys);
}

void TRun::CheckKeyOrder(const QStringList& keys) {
  for (qsizetype i = 0; i < keys.size(); ++i)
    for (qsizetype j = i + 1; j < keys.size(); ++j) {
      const QString& a = keys[i];
      const QString& b = keys[j];
      const bool na = AllDigits(a), nb = AllDigits(b);
      if ((!na && nb) || (na && nb && a.toLongLong() > b.toLongLong()))
        Fail("key-order", QStringLiteral("%1 is written before %2: %3").arg(a, b, keys.join(u',')));
      if (keyOrder_.contains(b + u'\n' + a))
        Fail("key-order", QStringLiteral("%1 is written before %2, another file had them the other way: %3")
                              .arg(a, b, keys.join(u',')));
      keyOrder_.insert(a + u'\n' + b);
    }
}

std::optional<TListM> TRun::ModelLoad(const QString& path, const TListM& before) {
  const QByteArray bytes = test::ReadBytes(path);
  QStringList lines = TextLines(bytes);
  // The detail line a NUL cuts is not whole, and is not read.
  if (const qsizetype nul = bytes.indexOf('\0');
      nul > 0 && bytes[nul - 1] != '\n' && bytes[nul - 1] != '\r' && lines.size() > kListHeaderLines)
    lines.removeLast();
  if (HeaderValue(lines, QStringLiteral("Type")) != u"QBX1") return std::nullopt;
  TListM m = FreshList(before.observer);
  m.observer = HeaderValue(lines, QStringLiteral("Observer"));
  m.area = HeaderValue(lines, QStringLiteral("Area"));
  m.date = QDate::fromString(HeaderValue(lines, QStringLiteral("Date")), QStringLiteral("dd/MM/yyyy"));
  // What the program wrote between the hours and the minutes parts them.
  const auto split = [](const QString& v, QString& h, QString& mm) {
    const qsizetype colon = v.lastIndexOf(u':');
    h = PadTime(colon >= 0 ? v.left(colon) : v.mid(0, 2));
    mm = PadTime(colon >= 0 ? v.mid(colon + 1) : v.mid(3, 2));
  };
  split(HeaderValue(lines, QStringLiteral("Start")), m.time[0], m.time[1]);
  split(HeaderValue(lines, QStringLiteral("Stop")), m.time[2], m.time[3]);
  const QStringList keys = CatalogueKeys();
  // Reading stops here; the lines before it stay, under the name the window
  // had, and the list is never saved over a list file.
  const auto stopped = [&] {
    m.Tidy();
    m.partial = true;
    m.name = QStringLiteral("New list");
    m.title = QStringLiteral("Devurezi: New list");
    m.cleanBytes.reset();
    return m;
  };
  for (qsizetype i = kListHeaderLines; i < lines.size(); ++i) {
    QList<bool> blank;
    const QStringList f = Fields(lines[i], &blank);
    if (f.isEmpty()) return stopped();
    // The species with this very key; failing that, one whose key differs
    // only in letter case. A key the catalogue lacks is carried.
    QString key;
    if (keys.contains(f[0])) key = f[0];
    else
      for (const QString& k : keys)
        if (k.compare(f[0], Qt::CaseInsensitive) == 0) {
          key = k;
          break;
        }
    if (key.isEmpty()) {
      m.carried << lines[i];
      continue;
    }
    if (f.size() < 5) return stopped();
    const std::optional<int> code = f[4].isEmpty() ? std::optional<int>(0) : CodeNumber(f[4]);
    if (!code) return stopped();
    // A line the row cannot show as it stands is carried unchanged: no
    // sighting letter or another one, a breeding code with no item.
    if ((f[1] != u"s" && f[1] != u"h") || *code < 0 || *code > 5) {
      m.carried << lines[i];
      continue;
    }
    TRowM& r = m.Row(key);
    r.seen = f[1] == u"s";
    r.heard = f[1] == u"h";
    r.c5 = f[2];
    r.c6 = f[3];
    r.c7 = f[4].isEmpty() && !blank.value(4) ? QString() : kBreeding[*code];
    if (f.size() > 5) r.c8 = f[5];
    m.readRows.insert(key, TListM::TReadRow{lines[i], r});
  }
  // A NUL ends what can be read; a Count above the lines read says lines
  // are missing. Either way the list was read in part.
  bool counted = false;
  const int count = HeaderValue(lines, QStringLiteral("Count")).trimmed().toInt(&counted);
  if (bytes.contains('\0') || (counted && count > lines.size() - kListHeaderLines)) return stopped();
  m.Tidy();
  m.read = true;
  m.name = QFileInfo(path).fileName();
  m.title = QStringLiteral("Devurezi: ") + m.name;
  m.titleKnown = true;
  // A file read from the Lists folder is the list's own; one read from
  // anywhere else is not, and a save never replaces it.
  if (QFileInfo(path).absolutePath() + u'/' == Lists()) {
    m.own = m.name;
    m.ownBuilt = BuiltName(m);
  }
  m.ownBytes = bytes;
  // Only a file this program wrote is in the order a save writes (the
  // shown lines by key, then the carried ones); another program's file is
  // put in that order by its first save.
  const auto written = disk_.constFind(path);
  if (written != disk_.cend() && *written && **written == bytes && QFileInfo(path).absolutePath() + u'/' == Lists())
    m.cleanBytes = bytes;
  return m;
}

QStringList TRun::ListFilesNow() const {
  QStringList names = QDir(Lists()).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
  QStringList paths;
  for (const QString& n : names) paths << Lists() + n;
  for (const TOutsideList& o : OutsideLists()) paths << base_ + QStringLiteral("outside/") + o.Name;
  paths << HugeList();
  return paths;
}

void TRun::Check() {
  TF_Main& win = w();
  const TListM& m = m_;
  CheckGrid(win);
  const QString h[] = {win.Observer->text(), win.Area->currentText(), win.Sight->date().toString(Qt::ISODate),
                       win.StartH->text(),   win.StartM->text(),      win.StopH->text(),
                       win.StopM->text()};
  const QString e[] = {m.observer, m.area, m.date.toString(Qt::ISODate), m.time[0], m.time[1], m.time[2], m.time[3]};
  for (int i = 0; i < 7; ++i)
    if (h[i] != e[i]) Fail("header", QStringLiteral("field %1 shows [%2], expected [%3]").arg(i).arg(h[i], e[i]));
  if (m.titleKnown && win.windowTitle() != m.title)
    Fail("title", QStringLiteral("title [%1], expected [%2]").arg(win.windowTitle(), m.title));
}

void TRun::CheckGrid(TF_Main& win) {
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
    // The index of the member's lists (and SQLite's files beside it) is
    // the program's own, made from the lists.
    if (info.path() + u'/' == prog_ && info.fileName().startsWith(QStringLiteral("records.sqlite"))) continue;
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
