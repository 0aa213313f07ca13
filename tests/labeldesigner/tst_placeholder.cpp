/*
 * Tests a key-to-value table that replaces "{%key%}" markers in text, matching keys without regard
 * to case, and reports through an optional flag whether anything was replaced. Data rows feed one
 * test that checks the flagged and unflagged calls give the same text. Two more tests check that
 * setting a key again overwrites it, and that keys are replaced in sorted order whatever order
 * they were set in.
 */
#include "Placeholder.h"

#include <QDate>
#include <QTest>

class TestPlaceholder : public QObject
{
    Q_OBJECT

private slots:
    void replace_data();
    void replace();
    void setOverwrites();
    void fixedOrder();
};

void TestPlaceholder::replace_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("flagAfter");

    // Today's date is taken at run time, so this row expects whatever day the test runs on.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QTest::newRow("date") << "C1"
                          << "made {%date%}" << false << "made " + today << true;
    // The rows show what happens to the flag. A replacement sets it true. Plain text or an unknown
    // key sets it false. "{%}", too short to hold a key, leaves it as it was.
    QTest::newRow("three characters untouched, flag kept") << "C1"
                                                           << "{%}" << true << "{%}" << true;
    QTest::newRow("no key") << "C1"
                            << "plain text" << true << "plain text" << false;
    QTest::newRow("case-insensitive") << "AB12"
                                      << "{%CODE%}-{%code%}" << false << "AB12-AB12" << true;
    QTest::newRow("serial with a capital") << "C1"
                                           << "{%Serial%}" << false << "S9" << true;
    QTest::newRow("unknown key stays") << "C1"
                                       << "{%model%} {}" << true << "{%model%} {}" << false;
    QTest::newRow("empty value") << ""
                                 << "{%code%}" << false << "" << true;
}

void TestPlaceholder::replace()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, flagBefore);

    Placeholder table;
    table.set("code", code);
    table.set("serial", "S9");
    // The flag starts at the row's value, so the rows can tell a flag left alone from one written
    // as false.
    bool changed = flagBefore;
    QTEST(table.replace(text, &changed), "expected");
    QTEST(changed, "flagAfter");
    // The call without a flag must produce the same text as the flagged call.
    QTEST(table.replace(text), "expected");
}

void TestPlaceholder::setOverwrites()
{
    Placeholder table;
    table.set("code", "first");
    table.set("code", "second");
    QCOMPARE(table.replace("{%code%}"), QStringLiteral("second"));
}

void TestPlaceholder::fixedOrder()
{
    // A value holding another key: keys go in sorted order, so "{%code%}" is done before "{%serial%}" brings one.
    for (int round = 0; round < 2; ++round) {
        Placeholder table;
        if (round == 0) {
            table.set("serial", "{%code%}");
            table.set("code", "C");
        } else {
            table.set("code", "C");
            table.set("serial", "{%code%}");
        }
        // In both insertion orders, serial's value "{%code%}" survives as text, because code was
        // already replaced before serial brought it in.
        QCOMPARE(table.replace("{%serial%}/{%code%}"), QStringLiteral("{%code%}/C"));
    }
}

QTEST_APPLESS_MAIN(TestPlaceholder)
#include "tst_placeholder.moc"
