// The soak's actions: each as a user does it, and the model changed to match.

#include "soak/SoakRun.h"

namespace qbx::soak::detail {

QPoint TRun::CellCentre(TF_Main& win, int col, int row) {
  win.List->ScrollCellIntoView(col, row);
  const QRect r = win.List->CellRect(col, row);
  if (r.isEmpty()) Fail("reachable", QStringLiteral("cell %1,%2 cannot be brought into view").arg(col).arg(row));
  return r.center();
}

void TRun::Click(TF_Main& win, int col, int row) {
  QTest::mouseClick(win.List->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(win, col, row));
}

void TRun::DoubleClick(TF_Main& win, int col, int row) {
  const QPoint at = CellCentre(win, col, row);
  QWidget* v = win.List->viewport();
  QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, at);
}

void TRun::Wheel(int delta, Qt::KeyboardModifiers mods) {
  QWidget* v = w().List->viewport();
  const QPoint at = v->rect().center();
  QWheelEvent event(at, v->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &event);
}

void TRun::Retype(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
  else TypeText(edit, text);
}

void TRun::CloseAnyEditor() {
  if (!w().List->EditorOpen()) return;
  // Escape in the text editor takes back what was typed and leaves it
  // open; Enter then closes it. The list editor closes on Escape.
  const bool combo = w().List->ComboEditor() && w().List->ComboEditor()->isVisible();
  if (combo) {
    QTest::keyClick(w().List->ComboEditor(), Qt::Key_Escape);
  } else {
    QTest::keyClick(w().List->InplaceEditor(), Qt::Key_Escape);
    QTest::keyClick(w().List->InplaceEditor(), Qt::Key_Return);
  }
  if (w().List->EditorOpen()) Fail("editor", QStringLiteral("Escape leaves the editor open"));
}

void TRun::TickModel(TListM& m, const QString& key, int col, QStringList& msgs) {
  TRowM& r = m.Row(key);
  bool& box = col == 3 ? r.seen : r.heard;
  bool& other = col == 3 ? r.heard : r.seen;
  box = !box;
  if (box) {
    other = false;
    if (QString::compare(CodeOf(key), QStringLiteral("3")) > 0) msgs << Warning(key);
  }
  m.Tidy();
}

void TRun::Apply(const TAction& x) {
  TListM& m = m_;
  const TListM before = m;
  QStringList msgs;
  bool checkMsgs = true;
  dialogs_.Answer = x.Answer;
  // Commands that write other files than lists, or start the window
  // again, run on a mended folder: the faults are for the list's saves.
  if (Faulty() && (x.Kind == A::SaveXls || x.Kind == A::SaveEbird || x.Kind == A::SendFiles || x.Kind == A::Settings ||
                   x.Kind == A::Crash || x.Kind == A::SecondWindow))
    Mend();
  switch (x.Kind) {
    case A::Tick:
    case A::DoubleTick: {
      const int row = RowOf(w(), x.Key);
      if (row < 0) Fail("grid", QStringLiteral("no row has key %1").arg(x.Key));
      if (x.Kind == A::Tick) {
        Click(w(), x.a, row);
        TickModel(m, x.Key, x.a, msgs);
      } else {
        DoubleClick(w(), x.a, row);
        TickModel(m, x.Key, x.a, msgs);
        TickModel(m, x.Key, x.a, msgs);
      }
      break;
    }
    case A::HeaderClick:
      QTest::mouseClick(w().List->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(w(), x.a, 0));
      break;
    case A::HeaderDouble: DoubleClick(w(), x.a, 0); break;
    case A::TypeCell: {
      const int row = RowOf(w(), x.Key);
      Click(w(), x.a, row);
      if (!w().List->EditorOpen() || !w().List->InplaceEditor() || !w().List->InplaceEditor()->isVisible())
        Fail("editor", QStringLiteral("a click on cell %1,%2 opens no editor").arg(x.a).arg(row));
      TypeAndEnd(x.Text, x.b, m.Row(x.Key), x.a);
      break;
    }
    case A::PickCode: {
      const int row = RowOf(w(), x.Key);
      // The grid shows the model's code (checked after every action); which
      // of the two texts for no code it holds decides what Escape does.
      const QString shown = w().List->GetCellText(7, row);
      Click(w(), 7, row);
      if (!w().List->EditorOpen()) Fail("editor", QStringLiteral("a click on a breeding code opens no list"));
      QWidget* combo = w().List->ComboEditor();
      for (int i = 0; i < x.a; ++i) QTest::keyClick(combo, Qt::Key_Down);
      QTest::keyClick(combo, x.b ? Qt::Key_Escape : Qt::Key_Return);
      // Escape leaves the cell as it was; Enter takes the item reached,
      // counted from the cell's own (the blank one for a cell of none).
      TRowM& r = m.Row(x.Key);
      int start = 0;
      for (int i = 0; i < 6; ++i)
        if (kBreeding[i].compare(shown, Qt::CaseInsensitive) == 0) start = i;
      if (!x.b) r.c7 = kBreeding[std::min(5, start + x.a)];
      m.Tidy();
      break;
    }
    case A::Key: {
      const Qt::KeyboardModifiers mods = x.b == 1 ? Qt::ControlModifier : x.b == 2 ? Qt::ShiftModifier : Qt::NoModifier;
      QTest::keyClick(w().List, KeyAt(x.a), mods);
      CloseAnyEditor();
      break;
    }
    case A::Space: {
      const int col = w().List->Col();
      const int row = w().List->Row();
      QTest::keyClick(w().List, Qt::Key_Space);
      if ((col == 3 || col == 4) && row >= 1) TickModel(m, w().List->GetCellText(2, row), col, msgs);
      CloseAnyEditor();
      break;
    }
    case A::F2Type:
    case A::TypeChars: {
      const int col = w().List->Col();
      const int row = w().List->Row();
      const bool text = row >= 1 && (col == 5 || col == 6 || col == 8);
      if (x.Kind == A::TypeChars && !text) break;  // only text cells take typing here
      if (x.Kind == A::F2Type) QTest::keyClick(w().List, Qt::Key_F2);
      else TypeText(w().List, x.Text.left(1));
      if (text) {
        if (!w().List->EditorOpen())
          Fail("editor", QStringLiteral("typing on cell %1,%2 opens no editor").arg(col).arg(row));
        TRowM& r = m.Row(w().List->GetCellText(2, row));
        if (x.Kind == A::F2Type) TypeAndEnd(x.Text, x.b, r, col);
        else TypeAndEnd(x.Text.mid(1), x.b, r, col, x.Text.front());
      } else {
        CloseAnyEditor();
      }
      break;
    }
    case A::Wheel: Wheel(x.a, Qt::NoModifier); break;
    case A::ZoomWheel: Wheel(x.a, Qt::ControlModifier); break;
    case A::Observer:
      Retype(w().Observer, x.Text);
      m.observer = x.Text;
      break;
    case A::AreaPick:
      w().Area->setCurrentIndex(x.a);
      m.area = AreaItems()[x.a];
      break;
    case A::AreaType:
      Retype(w().Area->lineEdit(), x.Text);
      m.area = x.Text;
      break;
    case A::AreaSet:
      w().Area->setEditText(x.Text);
      m.area = x.Text;
      break;
    case A::Date:
      w().Sight->setDate(kToday.addDays(-x.a));
      m.date = kToday.addDays(-x.a);
      break;
    case A::Time: {
      QLineEdit* edits[] = {w().StartH, w().StartM, w().StopH, w().StopM};
      Retype(edits[x.a], x.Text);
      m.time[x.a] = TypeTime(x.Text);
      break;
    }
    case A::Save: {
      const TSavePlan p = PlanSave(m, false, x.Answer);
      w().ItemSave->trigger();
      FollowSave(w(), m, p, true, msgs);
      break;
    }
    case A::SaveXls:
    case A::SaveEbird: ExportAction(x, m, msgs, checkMsgs); break;
    case A::New: {
      const TSavePlan p = PlanSave(m, true, x.Answer);
      w().ItemNew->trigger();
      if (FollowSave(w(), m, p, false, msgs) == TSaved::Done) {
        const QString observer = m.observer;
        m = FreshList(observer);
        baseline_ = m;
        journalDoubt_ = false;
      }
      full_ = true;
      break;
    }
    case A::Load: {
      const QStringList files = ListFilesNow();
      const QString chosen = x.b || files.isEmpty() ? QString() : files[x.a % files.size()];
      const TSavePlan p = PlanSave(m, true, x.Answer);
      if (!chosen.isEmpty()) dialogs_.FileAnswers.push_back({chosen});
      // The file as it is before the save that runs first may replace it.
      w().ItemLoad->trigger();
      // A list that could not be saved, or a Cancel: the command stops there.
      if (FollowSave(w(), m, p, false, msgs) == TSaved::Done && !chosen.isEmpty()) {
        if (QFileInfo(chosen).size() > (qint64(16) << 20)) {
          // Far larger than any list: refused, and the window keeps its list.
          msgs << QStringLiteral(
                      "[%1] is not opened: it is larger than 16 MB, far larger than any bird list, so it "
                      "is not a list this program wrote. Choose the list file itself.")
                      .arg(chosen);
        } else if (std::optional<TListM> loaded = ModelLoad(chosen, m)) {
          if (loaded->partial) msgs << QStringLiteral("*") << QStringLiteral("*");  // what stopped it, and what now
          m = *loaded;
          baseline_ = m;
          journalDoubt_ = false;
        } else {
          msgs << QStringLiteral("The list is not of Type \"QBX1\"");
        }
      }
      full_ = true;
      break;
    }
    case A::SendActive: SendActive(m, msgs); break;
    case A::SendFiles: {
      const QStringList files = ListFilesNow();
      if (!x.b && !files.isEmpty()) dialogs_.FileAnswers.push_back({files[x.a % files.size()]});
      w().ItemSendFiles->trigger();
      checkMsgs = false;  // how the mail program answers is not the list's business
      break;
    }
    case A::Find: {
      QTest::keyClick(&w(), Qt::Key_F, Qt::ControlModifier);
      Retype(w().FindEdit, x.Text);
      for (int i = 0; i < x.a; ++i) QTest::keyClick(w().FindEdit, Qt::Key_Return);
      QTest::keyClick(w().FindEdit, Qt::Key_Escape);
      CloseAnyEditor();
      checkMsgs = false;
      break;
    }
    case A::Help: w().ItemHelp->trigger(); break;
    case A::Settings: Settings(x); break;
    case A::Crash: Crash(x.a == 1); return;
    case A::Close: Close(msgs, x.Answer); return;
    case A::SecondWindow:
      SecondWindow(x);
      checkMsgs = false;
      break;
    case A::Fault: Fault(x.a); break;
    case A::BrokenStart: BrokenStart(x.a); return;
  }
  m.Tidy();
  if (checkMsgs) ExpectMessages(msgs);
  // Any change the user makes to the list ends the claim that a save gives
  // the bytes last read or written.
  if (x.Kind < A::Save && !m.SameList(before)) m.cleanBytes.reset();
  // A change of the user's: one that left the list as it was may or may not
  // count as one.
  if (x.Kind < A::Save && !m.SameList(before)) m.changed = TListM::chYes;
  else if (m.changed == TListM::chNo && (x.Kind == A::Tick || x.Kind == A::DoubleTick || x.Kind == A::TypeCell ||
                                         x.Kind == A::PickCode || x.Kind == A::Space || x.Kind == A::F2Type ||
                                         x.Kind == A::TypeChars || (x.Kind >= A::Observer && x.Kind <= A::Time)))
    m.changed = TListM::chMaybe;
}

void TRun::TypeAndEnd(const QString& text, int escape, TRowM& r, int col, std::optional<QChar> typedFirst) {
  QWidget* ed = w().List->InplaceEditor();
  if (!typedFirst && text.isEmpty()) QTest::keyClick(ed, Qt::Key_Backspace);
  else TypeText(ed, text);
  if (escape) QTest::keyClick(ed, Qt::Key_Escape);
  QTest::keyClick(ed, Qt::Key_Return);
  if (w().List->EditorOpen()) Fail("editor", QStringLiteral("the editor stays open after Enter or Escape"));
  if (escape) return;
  const QString value = typedFirst ? QString(*typedFirst) + text : text;
  (col == 5 ? r.c5 : col == 6 ? r.c6 : r.c8) = value;
  m_.Tidy();
}

void TRun::ExportAction(const TAction& x, TListM& m, QStringList& msgs, bool& checkMsgs) {
  const bool xls = x.Kind == A::SaveXls;
  QString path;
  if (x.a == 0) path = Lists() + QStringLiteral("export %1.%2").arg(++exports_).arg(xls ? "xls" : "csv");
  if (x.a == 1) {
    const QStringList lists = QDir(Lists()).entryList({QStringLiteral("*.lst")}, QDir::Files, QDir::Name);
    path = lists.isEmpty() ? Lists() + QStringLiteral("export %1.xls").arg(++exports_) : Lists() + lists.front();
  }
  if (!path.isEmpty()) dialogs_.FileAnswers.push_back({path});
  const bool existed = !path.isEmpty() && QFileInfo::exists(path);
  const QString xlsName = m.Count() > 0 && NameAllowed(BuiltName(m)) ? PredictSave(m).name : QString();
  const QByteArray old = existed ? test::ReadBytes(path) : QByteArray();
  (xls ? w().ItemExcel : w().ItemEbird)->trigger();
  checkMsgs = false;
  full_ = true;
  if (m.Count() == 0 && (!xls || m.carried.isEmpty())) {
    if (!dialogs_.Requests.empty()) Fail("export", QStringLiteral("an empty list offers a file dialog"));
    return;
  }
  // The command names the list after the file its next save writes,
  // without writing it; the title stays, and a restore may show that name.
  if (xls && !xlsName.isEmpty()) m.xlsName = xlsName;
  if (path.isEmpty()) return;
  if (existed && x.Answer != anNo && x.Answer != anEscape) {
    // The user was asked and said Yes: the file is the export's now.
    disk_[path] = std::nullopt;
    return;
  }
  if (existed) {
    // The user was asked and said No.
    if (test::ReadBytes(path) != old &&
        Tolerates("no-replace", QStringLiteral("%1 replaced [%2] without asking; shown [%3]")
                                    .arg(xls ? "Save as XLS" : "Save for eBird", QFileInfo(path).fileName(),
                                         dialogs_.Messages.join(u'|'))))
      disk_[path] = std::nullopt;
    return;
  }
  if (!QFileInfo::exists(path) && xls && !NameAllowed(BuiltName(m)) &&
      Tolerates("xls-area", QStringLiteral("an area name a list file cannot hold stops Save as XLS; shown [%1]")
                                .arg(dialogs_.Messages.join(u'|'))))
    return;
  if (!QFileInfo::exists(path))
    Fail("export", QStringLiteral("[%1] was not written; shown [%2]")
                       .arg(QFileInfo(path).fileName(), dialogs_.Messages.join(u'|')));
  disk_[path] = std::nullopt;
  (void)msgs;
}

void TRun::SendActive(TListM& m, QStringList& msgs) {
  QStringList expect;
  std::optional<TSaveTarget> t;
  if (m.Count() == 0) {
    expect << QStringLiteral("No records in active file");
  } else {
    // Send names an unnamed outing before anything else, even when it
    // then stops for a missing observer or time: the list has changed.
    if (m.area.isEmpty()) {
      m.area = QStringLiteral("New list");
      m.cleanBytes.reset();
      m.changed = TListM::chYes;
    }
    if (m.observer.isEmpty()) expect << QStringLiteral("No observer name exist");
    else if (m.time[0] == u"00" && m.time[1] == u"00") expect << QStringLiteral("No start time set");
    else if (m.time[2] == u"00" && m.time[3] == u"00") expect << QStringLiteral("No stop time set");
    else t = PredictSave(m);
  }
  const TSavePlan p = PlanSave(m, false, dialogs_.Answer);
  w().ItemSendActive->trigger();
  if (t) {
    if (FollowSave(w(), m, p, true, expect) == TSaved::Done) expect << QStringLiteral("*");  // where to send it by hand
  }
  msgs = expect;
}

void TRun::Settings(const TAction& x) {
  TF_Memo* memo = w().F_Memo();
  QStringList expected = defaults_;
  const QString observer = QStringLiteral("Observer %1").arg(++settings_);
  const int n = settings_;
  QTimer::singleShot(0, memo, [this, x, n, observer, memo] {
    // A user can reach the main window's Help only while the editor is not modal.
    if (x.b && QApplication::activeModalWidget() != memo) w().ItemHelp->trigger();
    if (x.a == 0) {
      memo->Pad->appendPlainText(QStringLiteral("Note=%1").arg(n));
    } else {
      QStringList lines = memo->Pad->toPlainText().split(u'\n');
      for (QString& l : lines)
        if (l.startsWith(QStringLiteral("Observer="))) l = QStringLiteral("Observer=") + observer;
      memo->Pad->setPlainText(lines.join(u'\n'));
    }
    memo->close();
  });
  w().ItemDefault->trigger();
  if (x.a == 0) expected << QStringLiteral("Note=%1").arg(settings_);
  else
    for (QString& l : expected)
      if (l.startsWith(QStringLiteral("Observer="))) l = QStringLiteral("Observer=") + observer;
  const QStringList now = ReadTextLines(prog_ + QStringLiteral("defaults.txt"));
  if (now != expected &&
      Tolerates(
          "defaults",
          QStringLiteral("defaults.txt holds [%1], the user wrote [%2]").arg(now.join(u'|'), expected.join(u'|'))))
    expected = now;
  defaults_ = expected;
  full_ = true;
}

void TRun::CheckOffer() {
  const QString q = dialogs_.Restores.back();
  const QString count = QStringLiteral("(%1 species)?").arg(m_.Count());
  if (!journalDoubt_ && !q.endsWith(count))
    Fail("restore", QStringLiteral("offered \"%1\", the list holds %2 species").arg(q).arg(m_.Count()));
}

void TRun::Restarted(bool offered, bool answeredNo) {
  if (offered) {
    CheckOffer();
    if (answeredNo) {
      m_ = FreshList(ObserverDefault());
      baseline_ = m_;
    } else {
      if (journalDoubt_) FollowWindow();
      // The restored list keeps its own file, by the same rule, and its name.
      if (!m_.xlsName.isEmpty() && w().windowTitle() == QStringLiteral("Devurezi: ") + m_.xlsName) m_.name = m_.xlsName;
      m_.titleKnown = true;
      m_.title = QStringLiteral("Devurezi: ") + m_.name;
      // Unsaved, and in a window that has read no file.
      m_.changed = TListM::chYes;
      m_.read = false;
      m_.readRows.clear();
    }
  } else {
    if (!m_.SameList(baseline_) && !journalDoubt_)
      Fail("restore", QStringLiteral("the window started without offering the unsaved list"));
    m_ = FreshList(ObserverDefault());
    baseline_ = m_;
  }
  journalDoubt_ = false;
  full_ = true;
}

void TRun::FollowWindow() {
  TF_Main& win = w();
  m_.rows.clear();
  for (int r = 1; r < win.List->RowCount(); ++r) {
    TRowM row;
    row.seen = Ticked(win, 3, r);
    row.heard = Ticked(win, 4, r);
    row.c5 = win.List->GetCellText(5, r);
    row.c6 = win.List->GetCellText(6, r);
    row.c7 = win.List->GetCellText(7, r);
    row.c8 = win.List->GetCellText(8, r);
    if (!row.Empty()) m_.rows[win.List->GetCellText(2, r)] = row;
  }
  m_.observer = win.Observer->text();
  m_.area = win.Area->currentText();
  m_.date = win.Sight->date();
  const QLineEdit* times[] = {win.StartH, win.StartM, win.StopH, win.StopM};
  for (int i = 0; i < 4; ++i) m_.time[i] = times[i]->text();
  m_.cleanBytes.reset();
}

void TRun::Crash(bool answerNo) {
  w_.reset();
  dialogs_.Clear();
  const bool offered = StartWindow(answerNo);
  Restarted(offered, answerNo);
  Check();
}

void TRun::Close(QStringList& msgs, int answer) {
  const TSavePlan p = PlanSave(m_, true, answer);
  w().close();
  const TSaved saved = FollowSave(w(), m_, p, false, msgs);
  if (saved == TSaved::Stopped) {
    ExpectMessages(msgs);
    if (!w().isVisible())
      Fail("close", QStringLiteral("Cancel on the question about unticked entries closed the window"));
    Check();
    return;
  }
  if (saved == TSaved::Failed) {
    // Could not be saved: close anyway? No is the default, and only Yes
    // closes; the list's journal is kept for the next start.
    msgs << QStringLiteral("*");
    ExpectMessages(msgs);
    const QString q = dialogs_.Messages.back();
    if (!journalDoubt_ && !q.startsWith(QStringLiteral("The list has not been saved. Close the window anyway?")))
      Fail("close", QStringLiteral("asked [%1] on a list whose journal is kept").arg(q));
    if (answer != anYes) {
      if (!w().isVisible()) Fail("close", QStringLiteral("the window closed and dropped a list it could not save"));
      Check();
      return;
    }
    if (w().isVisible()) Fail("close", QStringLiteral("the window stayed open after Yes to closing anyway"));
    w_.reset();
    Mend();
    dialogs_.Clear();
    const bool offered = StartWindow(false);
    if (!offered && !journalDoubt_)
      Fail("restore", QStringLiteral("a list closed without being saved is not offered at the next start"));
    Restarted(offered, false);
    Check();
    return;
  }
  ExpectMessages(msgs);
  if (w().isVisible()) Fail("close", QStringLiteral("the window did not close"));
  w_.reset();
  baseline_ = m_;
  Mend();
  dialogs_.Clear();
  const bool offered = StartWindow(false);
  if (offered)
    Fail("restore", QStringLiteral("a list closed properly is offered again: %1").arg(dialogs_.Restores.back()));
  Restarted(false, false);
  Check();
}

void TRun::SecondWindow(const TAction& x) {
  dialogs_.Answer = anNo;
  second_ = NewWindow();
  TF_Main& w2 = *second_;
  if (!dialogs_.Restores.isEmpty())
    Fail("second-window",
         QStringLiteral("the second window offers the first one's list: %1").arg(dialogs_.Restores.back()));
  TListM m2 = FreshList(ObserverDefault());
  QStringList msgs;
  const int row = RowOf(w2, x.Key);
  Click(w2, 3, row);
  TickModel(m2, x.Key, 3, msgs);
  m2.area = x.a == 0 ? m_.area : QStringLiteral("Weir");
  m2.date = m_.date;
  if (!NameAllowed(BuiltName(m2))) m2.area = QStringLiteral("Weir");
  m2.changed = TListM::chYes;
  w2.Area->setEditText(m2.area);
  w2.Sight->setDate(m2.date);
  const TSavePlan p = PlanSave(m2, false, anNo);
  w2.ItemSave->trigger();
  FollowSave(w2, m2, p, true, msgs);
  // Saved and unchanged since: closing writes nothing.
  const TSavePlan p2 = PlanSave(m2, true, anNo);
  w2.close();
  FollowSave(w2, m2, p2, false, msgs);
  ExpectMessages(msgs);
  second_.reset();
  full_ = true;
}

// --- Faults --------------------------------------------------------------------

void TRun::Fault(int kind) {
  if (kind == 3) {
    Mend();
    return;
  }
  // The tests run as the superuser, whom permission bits do not stop.
  if (kind != 2 && !caps_) caps_.emplace();
  constexpr QFile::Permissions kRead = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  if (kind == 0 && !m_.own.isEmpty() && QFileInfo::exists(Lists() + m_.own) && !readOnly_.contains(Lists() + m_.own)) {
    readOnly_ << Lists() + m_.own;
    QFile::setPermissions(Lists() + m_.own, kRead);
  }
  if (kind == 1 && !readOnlyFolder_) {
    readOnlyFolder_ = true;
    QFile::setPermissions(Lists(), kRead | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
  }
  // No file of the process may grow past a few bytes: a full disk.
  if (kind == 2 && !fsize_) fsize_.emplace(16);
}

void TRun::Mend() {
  constexpr QFile::Permissions kWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  for (const QString& path : std::as_const(readOnly_))
    if (QFileInfo::exists(path)) QFile::setPermissions(path, kWrite);
  readOnly_.clear();
  if (readOnlyFolder_) QFile::setPermissions(Lists(), kWrite | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
  readOnlyFolder_ = false;
  caps_.reset();
  fsize_.reset();
}

void TRun::BrokenStart(int kind) {
  Mend();
  w_.reset();
  dialogs_.Clear();
  const QString path = prog_ + (kind == 1 ? QStringLiteral("devurezi.txt") : QStringLiteral("areas.txt"));
  const QByteArray saved = test::ReadBytes(path);
  QFile::remove(path);
  if (kind == 2) QDir().mkdir(path);
  // The window has no catalogue to show a list in: it must not offer one.
  // Should it, No keeps the journal on the disk, set aside.
  dialogs_.RestoreAnswer = mbNo;
  w_ = NewWindow();
  dialogs_.RestoreAnswer = mbYes;
  if (dialogs_.Messages.isEmpty())
    Fail("broken-start", QStringLiteral("a start with %1 broken says nothing").arg(path));
  if (!dialogs_.Restores.isEmpty() &&
      Tolerates("offer-without-catalogue",
                QStringLiteral("a window without a catalogue offers a list: %1").arg(dialogs_.Restores.back()))) {
    m_ = FreshList(ObserverDefault());
    baseline_ = m_;
  }
  // The member mends the file, then chooses File > New: the list left by
  // the crash is offered now.
  if (kind == 2) QDir().rmdir(path);
  test::WriteBytes(path, saved);
  dialogs_.Clear();
  w().ItemNew->trigger();
  const bool offered = !dialogs_.Restores.isEmpty();
  if (offered) {
    CheckOffer();
    if (journalDoubt_) FollowWindow();
    CheckGrid(w());
  } else if (!m_.SameList(baseline_) && !journalDoubt_) {
    Fail("restore",
         QStringLiteral("File > New after a start with %1 broken does not offer the unsaved list").arg(path));
  }
  // A start as usual: the restored list is as safe as any unsaved list.
  w_.reset();
  dialogs_.Clear();
  const bool again = StartWindow(false);
  if (again != offered)
    Fail("restore",
         QStringLiteral("the list restored by File > New is %1 offered at the next start").arg(again ? "" : "not"));
  Restarted(again, false);
  Check();
}

}  // namespace qbx::soak::detail
