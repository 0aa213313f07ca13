// The accounts page and its account dialog against camsim on loopback: edits reach camsim's account table (a new
// account then logs in), refusals are shown and the table changes only after the camera agreed, the dialog's
// checks and its UTF-8 byte limits, and the page the configuration dialog makes for its tree item.
#include "RemoteConfigDialog.h"
#include "camsim_process.h"
#include "modal_answerer.h"
#include "page_fixture.h"
#include "pages/AccountManager.h"
#include "pages/InputUserDialog.h"
#include "session/XvSDKInstance.h"
#include "settings_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using Account = remoteconfig::UserInfo; // ::UserInfo is the SDK's entry

namespace {

// Every login in this file, the fixture's and the one in canLogIn, goes to camsim's HTTP port on
// this number.
const int kHttpPort = 18301;
// Used both to make camsim refuse PUTs on this property and to count those PUTs in userWrites, so
// the fault and the count always name the same property.
const int kUserProperty = 14; // command 42 on the wire

// Builds camsim's account table: "admin" gets the password "admin", which the fixture logs in
// with, and any other name gets its name plus "-pw", e.g. "user1" becomes "user1-pw".
QJsonArray accounts(const QStringList &names)
{
    QJsonArray list;
    for (const QString &name : names)
        list.append(QJsonObject{{"user", name}, {"password", name == "admin" ? "admin" : name + "-pw"}});
    return list;
}

// Types text key by key (QTest::keyClicks takes only ASCII).
void type(QLineEdit *edit, const QString &text)
{
    // Each QChar goes to the edit as one key press carrying it as text, so the edit inserts it as
    // typed input and its own limits apply, unlike setText.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

// Makes a fresh login with the given credentials and logs out at once; the error text is dropped
// and only whether a handle came back counts, which shows what the camera's account table now
// holds.
bool canLogIn(const QString &user, const QString &password)
{
    QString error;
    LoginHandle *handle = pagetest::logIn(kHttpPort, user, password, &error);
    if (handle)
        NETSDK_Logout(handle);
    return handle != nullptr;
}

// camsim with one camera, a session logged in as admin and the page over it, loaded.
class Fixture
{
public:
    // With refuseWrites the identity carries a status fault for PUT on the user property, which
    // the refusal rows use to make the camera refuse; the session must hold the login before the
    // page is built over it.
    bool start(const QStringList &names, bool refuseWrites, QString *error)
    {
        const QJsonArray faults{pagetest::statusFault("PUT", kUserProperty)};
        const QJsonObject identity = pagetest::identity("A8", 1, {{"http", kHttpPort}}, accounts(names), {},
                                                        refuseWrites ? faults : QJsonArray());
        if (!camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, error))
            return false;
        handle = pagetest::logIn(kHttpPort, "admin", "admin", error);
        if (!handle)
            return false;
        session.setSession(handle, &selector);
        page.reset(new AccountManager(&session));
        table = page->findChild<QTableWidget *>("tableWidget");
        // The table fills only after the page's load, so this waits up to ten seconds for one row
        // per camsim account.
        if (!QTest::qWaitFor([&] { return table->rowCount() == names.size(); }, 10000)) {
            *error = QStringLiteral("the table shows %1 accounts").arg(table->rowCount());
            return false;
        }
        return true;
    }

    // The page goes first because it was built over the session; the session is then detached
    // before the handle is logged out.
    ~Fixture()
    {
        page.reset();
        session.setSession(nullptr, nullptr);
        if (handle)
            NETSDK_Logout(handle);
    }

    // Counts camsim events that are PUTs on the user property; toInt(-1) keeps events without a
    // property from matching. The count covers camsim's whole run, so callers compare it with an
    // earlier count.
    int userWrites() const
    {
        int count = 0;
        for (const QJsonObject &e : camsim.eventList())
            count += e.value("method") == "PUT" && e.value("property").toInt(-1) == kUserProperty;
        return count;
    }

    // Columns 0 to 2 hold the name, the level text and the status text; every one of the three
    // items must exist.
    QStringList rowTexts(int row) const
    {
        return {table->item(row, 0)->text(), table->item(row, 1)->text(), table->item(row, 2)->text()};
    }

    QList<QStringList> rows() const
    {
        QList<QStringList> list;
        for (int row = 0; row < table->rowCount(); ++row)
            list.append(rowTexts(row));
        return list;
    }

    // Matches the name column exactly and gives -1 when no row has the name.
    int rowOf(const QString &name) const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == name)
                return row;
        return -1;
    }

    // Finds the button by object name, so a wrong name is a null pointer here.
    void click(const char *button) { page->findChild<QPushButton *>(button)->click(); }

    CamsimProcess camsim;
    LoginHandle *handle = nullptr;
    StreamSelector selector{0, 1};
    XvSDKInstance session;
    // Reset explicitly in the destructor, before the session is detached.
    QScopedPointer<AccountManager> page;
    // Points into the page; it is looked up once in start().
    QTableWidget *table = nullptr;
};

// Answers every message box, Yes or No on a question and Ok otherwise, keeping their texts.
void answerBoxes(ModalAnswerer &answerer, bool yes, QStringList *texts)
{
    // A box with a Yes button counts as a question; its text is kept before it is answered.
    answerer.answerEach<QMessageBox>([yes, texts](QMessageBox *box) {
        texts->append(box->text());
        if (box->button(QMessageBox::Yes))
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
}

// Types the account into the next account dialog (the name only where it is editable) and accepts it; then answers
// the message boxes. *dialogState gets the name edit's read-only flag and whether level and status were enabled.
void answerDialog(ModalAnswerer &answerer, const Account &user, QStringList *texts,
                  QVector<bool> *dialogState = nullptr)
{
    // Handles only the next account dialog. The answerer is captured by reference, so it must
    // outlive the dialog. The enabled states are read before anything is edited.
    answerer.answerNext<InputUserDialog>([&answerer, user, texts, dialogState](InputUserDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>("usernameLineEdit");
        auto *group = dialog->findChild<QComboBox *>("userGroupComboBox");
        auto *status = dialog->findChild<QCheckBox *>("userStatusCheckBox");
        if (dialogState)
            *dialogState = {name->isReadOnly(), group->isEnabled(), status->isEnabled()};
        // In the modify dialog the name is read-only, so the name passed in is not typed there and
        // the row keeps its name.
        if (!name->isReadOnly()) {
            name->clear();
            type(name, user.name);
        }
        // Both password fields get the same text, so the confirmation check passes.
        for (const char *edit : {"passwordLineEdit", "confirmPasswordLineEdit"}) {
            dialog->findChild<QLineEdit *>(edit)->clear();
            type(dialog->findChild<QLineEdit *>(edit), user.password);
        }
        // The level is used as the combo index as it is: level 2 selects the third entry.
        group->setCurrentIndex(user.level);
        status->setChecked(user.enabled);
        // A screenshot is saved only when the grab folder is set in the environment.
        const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
        if (!folder.isEmpty())
            dialog->grab().save(folder + QStringLiteral("/inputuserdialog.png"));
        // Registered before Ok is clicked so that any box the accept raises, whether a check or a
        // camera failure, is answered and recorded.
        answerBoxes(answerer, true, texts);
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
}

Account account(const QString &name, const QString &password, int level, bool enabled)
{
    Account user;
    user.name = name;
    user.password = password;
    user.level = level;
    user.enabled = enabled;
    return user;
}

} // namespace

class TestAccountManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadFillsTheTable();
    void editsReachTheCamera();
    void refusals_data();
    void refusals();
    void dialogChecksInput_data();
    void dialogChecksInput();
    void unnamedLevelShown();
    void fieldsHoldTheirBytes_data();
    void fieldsHoldTheirBytes();
    void treeItemMakesThePage();

private:
    // Must stay valid for the whole test case, since its path is handed to isolateSettings.
    QTemporaryDir m_home;
};

void TestAccountManager::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
}

void TestAccountManager::loadFillsTheTable()
{
    Fixture f;
    START(f, QStringList({"admin", "user1"}), false);
    // accounts() gives camsim no level or status, so both rows show the same level and status
    // texts.
    QCOMPARE(f.rows(), QList<QStringList>({{"admin", "管理员", "启用"}, {"user1", "管理员", "启用"}}));
    auto *remove = f.page->findChild<QPushButton *>("deletePushButton");
    auto *modify = f.page->findChild<QPushButton *>("modifyPushButton");
    // Delete and modify need a selected row; add never does.
    QVERIFY(!remove->isEnabled() && !modify->isEnabled());
    QVERIFY(f.page->findChild<QPushButton *>("addPushButton")->isEnabled());
    f.table->selectRow(1);
    QVERIFY(remove->isEnabled() && modify->isEnabled());
    f.table->clearSelection();
    QVERIFY(!remove->isEnabled() && !modify->isEnabled());
}

void TestAccountManager::editsReachTheCamera()
{
    Fixture f;
    START(f, QStringList({"admin"}), false);
    ModalAnswerer answerer;
    QStringList boxes;
    // Typed longer than the 31-byte fields: what the camera gets is the cut text, and it logs in with it.
    const QString name = QString::fromUtf8("账户").repeated(6);
    const QString cutName = name.left(10);
    const QString password = QString(40, QLatin1Char('p'));
    const QString cutPassword = password.left(31);
    answerDialog(answerer, account(name, password, 2, true), &boxes);
    f.click("addPushButton");
    QCOMPARE(boxes, QStringList());
    // Level 2 shows as the third level text; the password rides in the name cell's UserRole data.
    QCOMPARE(f.rows().last(), QStringList({cutName, "查看者", "启用"}));
    QCOMPARE(f.table->item(1, 0)->data(Qt::UserRole).toString(), cutPassword);
    QCOMPARE(f.session.users().last().name, cutName);
    QCOMPARE(f.session.users().last().level, 2);
    // The camera stored the cut text: logging in with it succeeds.
    QVERIFY(canLogIn(cutName, cutPassword));

    // Modified: the name stays, the rest changes.
    QVector<bool> state;
    f.table->selectRow(1);
    answerDialog(answerer, account(QStringLiteral("other"), QStringLiteral("new-pw"), 1, true), &boxes, &state);
    f.click("modifyPushButton");
    // For a non-admin account the name is read-only while level and status stay editable.
    QCOMPARE(state, QVector<bool>({true, true, true}));
    QCOMPARE(boxes, QStringList());
    QCOMPARE(f.rows().last(), QStringList({cutName, "操作员", "启用"}));
    QCOMPARE(f.session.users().last().level, 1);
    // Only the new password logs in now, the old one no longer does.
    QVERIFY(canLogIn(cutName, QStringLiteral("new-pw")));
    QVERIFY(!canLogIn(cutName, cutPassword));

    // admin: level and status stay greyed out; cancelling sends nothing.
    const int writes = f.userWrites();
    f.table->selectRow(0);
    // A separate handler, since the admin dialog also reports whether the password field is
    // enabled; rejecting it sends nothing.
    answerer.answerNext<InputUserDialog>([&state](InputUserDialog *dialog) {
        state = {dialog->findChild<QLineEdit *>("usernameLineEdit")->isReadOnly(),
                 dialog->findChild<QComboBox *>("userGroupComboBox")->isEnabled(),
                 dialog->findChild<QCheckBox *>("userStatusCheckBox")->isEnabled(),
                 dialog->findChild<QLineEdit *>("passwordLineEdit")->isEnabled()};
        dialog->reject();
    });
    f.click("modifyPushButton");
    QCOMPARE(state, QVector<bool>({true, false, false, true}));
    QCOMPARE(f.userWrites(), writes);

    f.table->selectRow(1);
    answerBoxes(answerer, true, &boxes);
    f.click("deletePushButton");
    // Ends the answerEach handler that answerBoxes set up, before the shown texts are compared.
    answerer.stop();
    QCOMPARE(boxes, QStringList({QStringLiteral("您确定要删除用户 %1 吗？").arg(cutName)}));
    QCOMPARE(f.rows(), QList<QStringList>({{"admin", "管理员", "启用"}}));
    QCOMPARE(f.session.users().size(), 1);
    QVERIFY(!canLogIn(cutName, QStringLiteral("new-pw")));
}

void TestAccountManager::refusals_data()
{
    QTest::addColumn<QStringList>("names"); // camsim's accounts
    QTest::addColumn<bool>("cameraRefuses");
    QTest::addColumn<QString>("action"); // add <name> | modify <row name> | delete <row name>
    QTest::addColumn<bool>("yes");       // the answer to the delete question
    QTest::addColumn<QStringList>("boxes");
    // PUTs on the user property seen during the action.
    QTest::addColumn<int>("writes");
    // Expected for both the table's row count and the session's user list.
    QTest::addColumn<int>("rowsAfter");

    const QStringList two{"admin", "user1"};
    const QString question = QStringLiteral("您确定要删除用户 user1 吗？");
    // The page refuses to delete the built-in admin before asking anything, so no write is made.
    QTest::newRow("admin is not deleted")
        << two << false << "delete admin" << true << QStringList{"内置管理员账户不能删除！"} << 0 << 2;
    // A name already in the table is refused by the page before it reaches the camera.
    QTest::newRow("duplicate name") << two << false << "add user1" << true << QStringList{"不能重复添加账户 user1 ！"}
                                    << 0 << 2;
    // A name equal to a level text is accepted like any other name: one write and a third row.
    QTest::newRow("a level text is no name") << two << false << "add 管理员" << true << QStringList() << 1 << 3;
    QTest::newRow("delete answered No") << two << false << "delete user1" << false << QStringList{question} << 0 << 2;
    // Only "admin" exactly is protected; "Admin" is asked about, deleted and written.
    QTest::newRow("Admin is an ordinary account") << QStringList{"admin", "Admin"} << false << "delete Admin" << true
                                                  << QStringList{"您确定要删除用户 Admin 吗？"} << 1 << 1;
    // With the fault set the write reaches camsim and fails; a failure box is shown and the table
    // keeps its rows. For a delete the question comes first, then the failure.
    QTest::newRow("camera refuses add") << two << true << "add guest" << true << QStringList{"添加用户 guest 失败！"}
                                        << 1 << 2;
    QTest::newRow("camera refuses modify")
        << two << true << "modify user1" << true << QStringList{"修改用户 user1 失败！"} << 1 << 2;
    QTest::newRow("camera refuses delete")
        << two << true << "delete user1" << true << QStringList{question, "删除用户 user1 失败！"} << 1 << 2;
    // admin plus user1 to user9 make ten accounts. No fault is set, so the failure of the eleventh
    // comes from camsim itself.
    QStringList ten{"admin"};
    for (int k = 1; k < 10; ++k)
        ten.append(QStringLiteral("user%1").arg(k));
    QTest::newRow("full table") << ten << false << "add guest" << true << QStringList{"添加用户 guest 失败！"} << 1
                                << 10;
}

void TestAccountManager::refusals()
{
    QFETCH(QStringList, names);
    QFETCH(bool, cameraRefuses);
    QFETCH(QString, action);
    QFETCH(bool, yes);
    QFETCH(QStringList, boxes);
    QFETCH(int, writes);
    QFETCH(int, rowsAfter);
    Fixture f;
    START(f, names, cameraRefuses);
    const QList<QStringList> before = f.rows();
    // The first word picks the action; everything after the first space is the name.
    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    const QString name = action.section(QLatin1Char(' '), 1);
    ModalAnswerer answerer;
    QStringList shown;
    if (verb == "add") {
        // Adds use level 1 and enabled, modifies level 2 and disabled, so a modify always sends
        // changed fields.
        answerDialog(answerer, account(name, QStringLiteral("secret"), 1, true), &shown);
        f.click("addPushButton");
    } else {
        f.table->selectRow(f.rowOf(name));
        if (verb == "modify")
            answerDialog(answerer, account(name, QStringLiteral("secret"), 2, false), &shown);
        else
            answerBoxes(answerer, yes, &shown);
        f.click(verb == "modify" ? "modifyPushButton" : "deletePushButton");
    }
    answerer.stop();
    QCOMPARE(shown, boxes);
    QCOMPARE(f.userWrites(), writes);
    QCOMPARE(f.table->rowCount(), rowsAfter);
    // When the row count did not change, the rows must also match, so a refused edit changed
    // nothing in the table.
    if (rowsAfter == before.size())
        QCOMPARE(f.rows(), before);
    QCOMPARE(f.session.users().size(), rowsAfter);
}

void TestAccountManager::dialogChecksInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    // The widget that has focus after a refused accept.
    QTest::addColumn<QString>("focus"); // empty: accepted
    // The text of the box that was answered; empty when no box came.
    QTest::addColumn<QString>("told");  // why the dialog stays open
    QTest::newRow("no name") << ""
                             << "pw"
                             << "pw"
                             << "usernameLineEdit" << QStringLiteral("请输入用户名称！");
    QTest::newRow("no password") << "guest"
                                 << ""
                                 << ""
                                 << "passwordLineEdit" << QStringLiteral("密码不能为空！");
    QTest::newRow("confirmation differs") << "guest"
                                          << "pw"
                                          << "Pw"
                                          << "confirmPasswordLineEdit" << QStringLiteral("两次输入的密码不一致！");
    // Leading and trailing spaces are kept as entered, not trimmed.
    QTest::newRow("blanks are kept") << " guest "
                                     << " pw"
                                     << " pw"
                                     << "" << QString();
}

void TestAccountManager::dialogChecksInput()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, focus);
    QFETCH(QString, told);
    ModalAnswerer answerer;
    QString focused;
    QString message;
    bool openAfterAccept = false;
    // Fields are filled with setText and focus is parked on the level combo, so the focus
    // afterwards shows where the dialog itself put it. A nested answerer presses Ok on the next
    // box and keeps its text. A refused accept leaves the dialog visible, and it is then rejected
    // so that getUser returns.
    answerer.answerNext<InputUserDialog>([&](InputUserDialog *dialog) {
        dialog->findChild<QLineEdit *>("usernameLineEdit")->setText(name);
        dialog->findChild<QLineEdit *>("passwordLineEdit")->setText(password);
        dialog->findChild<QLineEdit *>("confirmPasswordLineEdit")->setText(confirmation);
        dialog->findChild<QComboBox *>("userGroupComboBox")->setFocus();
        ModalAnswerer boxes;
        boxes.pressNext(QMessageBox::Ok, &message);
        dialog->accept();
        openAfterAccept = dialog->isVisible();
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        if (openAfterAccept)
            dialog->reject();
    });
    bool accepted = true;
    // No existing account, so this is the add dialog; accepted starts true so a rejection has to
    // clear it.
    const Account user = InputUserDialog::getUser(nullptr, nullptr, &accepted);
    QCOMPARE(accepted, focus.isEmpty());
    QCOMPARE(openAfterAccept, !focus.isEmpty());
    QCOMPARE(message, told);
    if (!focus.isEmpty()) {
        QCOMPARE(focused, focus);
        // A rejected dialog returns an empty name and password.
        QVERIFY(user.name.isEmpty() && user.password.isEmpty());
    } else {
        QCOMPARE(user.name, name);
        QCOMPARE(user.password, password);
        // A new account defaults to the first level and to enabled.
        QCOMPARE(user.level, 0);
        QVERIFY(user.enabled);
    }
}

void TestAccountManager::unnamedLevelShown()
{
    // A level the dialog has no entry for shows as its number and is kept unless another is chosen.
    for (const int chosen : {-1, 1}) {
        ModalAnswerer answerer;
        QString shown;
        answerer.answerNext<InputUserDialog>([&](InputUserDialog *dialog) {
            auto *group = dialog->findChild<QComboBox *>("userGroupComboBox");
            shown = group->currentText();
            if (chosen >= 0)
                group->setCurrentIndex(chosen);
            dialog->accept();
        });
        bool accepted = false;
        // Level 7 has no combo entry, so the combo shows "7" and, when left alone, gives 7 back.
        const Account existing = account("guest", "pw", 7, true);
        const Account user = InputUserDialog::getUser(nullptr, &existing, &accepted);
        QVERIFY(accepted);
        QCOMPARE(shown, QStringLiteral("7"));
        QCOMPARE(user.level, chosen >= 0 ? chosen : 7);
    }
}

void TestAccountManager::fieldsHoldTheirBytes_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    // All three fields hold at most 31 UTF-8 bytes; "密" takes 3.
    const QString a31(31, QLatin1Char('a'));
    const QString cjk = QString::fromUtf8("密");
    QTest::newRow("ascii pasted") << "" << 0 << QString(40, QLatin1Char('a')) << a31;
    // 10 × 3 + 1 = 31 bytes, which fits exactly.
    QTest::newRow("exactly 31 bytes") << "" << 0 << cjk.repeated(10) + "a" << cjk.repeated(10) + "a";
    // 11 × 3 = 33 bytes; the 11th character is dropped whole, leaving 30.
    QTest::newRow("a character is not split") << "" << 0 << cjk.repeated(11) << cjk.repeated(10);
    // The field is already full, so nothing is inserted, wherever the cursor is.
    QTest::newRow("full field keeps its text") << a31 << 5 << cjk << a31;
    // 28 bytes leave room for 3, so one of the two characters fits, at the cursor before the kept
    // text.
    QTest::newRow("insertion is cut, the rest kept")
        << QString(28, QLatin1Char('b')) << 0 << cjk + cjk << cjk + QString(28, QLatin1Char('b'));
    // The emoji needs 4 bytes and only 3 are left, so none of it is inserted.
    QTest::newRow("four-byte character dropped whole")
        << QString(28, QLatin1Char('c')) << 28 << QString::fromUtf8("😀") << QString(28, QLatin1Char('c'));
    QTest::newRow("NUL ends the text") << "" << 0 << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                       << QStringLiteral("ab");
}

void TestAccountManager::fieldsHoldTheirBytes()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    InputUserDialog dialog;
    // The same insertion is checked on each of the three fields.
    for (const char *name : {"usernameLineEdit", "passwordLineEdit", "confirmPasswordLineEdit"}) {
        auto *edit = dialog.findChild<QLineEdit *>(name);
        edit->setText(before);
        edit->setCursorPosition(cursor);
        edit->insert(inserted);
        QVERIFY2(edit->text() == after, name);
    }
}

void TestAccountManager::treeItemMakesThePage()
{
    CamsimProcess camsim;
    QString error;
    // Built directly, with no status faults and no command replies.
    const QJsonObject identity{{"id", "A8"},
                               {"address", CamsimProcess::loopbackAddress(1)},
                               {"ports", QJsonObject{{"http", kHttpPort}}},
                               {"accounts", accounts({"admin", "user1", "user2"})}};
    QVERIFY2(camsim.start(QJsonObject{{"identities", QJsonArray{identity}}}, &error), qPrintable(error));
    RemoteConfigDialog dialog(CamsimProcess::loopbackAddress(1));
    QVERIFY(dialog.login(QStringLiteral("admin"), QStringLiteral("admin"), kHttpPort, 1680));
    auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
    const QList<QTreeWidgetItem *> items =
        tree->findItems(QStringLiteral("用户管理"), Qt::MatchExactly | Qt::MatchRecursive);
    // The tree must hold exactly one item with this text, searched at every depth.
    QCOMPARE(items.size(), 1);
    dialog.on_treeWidget_itemClicked(items.first(), 0);
    auto *page = qobject_cast<AccountManager *>(dialog.findChild<QStackedWidget *>("stackedWidget")->currentWidget());
    QVERIFY(page);
    // The page loads on its own after the click; it has to show camsim's three accounts within ten
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QTableWidget *>("tableWidget")->rowCount(), 3, 10000);
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (!folder.isEmpty()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.on_treeWidget_itemClicked(items.first(), 0); // the dialog's own first load picked another page
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/accountmanager.png")));
    }
}

QTEST_MAIN(TestAccountManager)
#include "tst_accountmanager.moc"
