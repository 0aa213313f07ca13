#include "TextEdit.h"
#include "TextItem.h"
#include "TextItemDialog.h"
#include "modal_answerer.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestTextItem : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void okFollowsText_data();
    void okFollowsText();
    void addWithStartingText();
    void editItem_data();
    void editItem();
    void editorFont();

private:
    static QPushButton *okButton(QDialog *dialog)
    {
        return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
};

void TestTextItem::construction()
{
    QGraphicsScene scene;
    auto *text = new TextItem(QPoint(3, 4), &scene);
    QCOMPARE(text->type(), 0x10003);
    QCOMPARE(int(text->flags()), 0x803);
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(text->pos(), QPointF(3, 4));
    QCOMPARE(text->property("plainText").toString(), QString());
    QCOMPARE(text->font().family(), QStringLiteral("Helvetica"));
    QCOMPARE(text->font().pointSizeF(), 3.0);
    QCOMPARE(scene.selectedItems(), QList<QGraphicsItem *>{text});

    QSignalSpy dirty(text, &TextItem::dirty);
    text->setPos(10, 10);
    QCOMPARE(dirty.count(), 2);
}

void TestTextItem::okFollowsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("emptied") << "" << false;
    QTest::newRow("one character") << "x" << true;
    QTest::newRow("a blank") << " " << true;
}

void TestTextItem::okFollowsText()
{
    QFETCH(QString, typed);

    QGraphicsScene scene;
    TextItemDialog dialog(nullptr, QPoint(), &scene);
    QVERIFY(okButton(&dialog)->isEnabled());
    auto *editor = dialog.findChild<QPlainTextEdit *>();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QVERIFY(!okButton(&dialog)->isEnabled());
    QTest::keyClicks(editor, typed);
    QTEST(okButton(&dialog)->isEnabled(), "enabled");
    // Accepting an empty text adds nothing.
    dialog.accept();
    QCOMPARE(scene.items().size(), typed.isEmpty() ? 0 : 1);
}

void TestTextItem::addWithStartingText()
{
    QCoreApplication::setApplicationName("Tamsel");
    QGraphicsScene scene;
    TextItemDialog dialog(nullptr, QPoint(12, 34), &scene);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tamsel - Add Text Item"));
    QVERIFY(!dialog.item());
    okButton(&dialog)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    TextItem *item = dialog.item();
    QVERIFY(item);
    QCOMPARE(scene.items(), QList<QGraphicsItem *>{item});
    QCOMPARE(item->pos(), QPointF(12, 34));
    QCOMPARE(item->toPlainText(), QStringLiteral("The content in {} will be replaced. {%serial%} {%date%}"));
    QCOMPARE(item->font().family(), QStringLiteral("Microsoft Yahei"));
    QCOMPARE(item->font().pointSizeF(), 3.0);
}

void TestTextItem::editItem_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("expectedSize");
    QTest::addColumn<int>("dirty");

    QTest::newRow("cancel") << false << "Serial {%serial%}" << 7.5 << 0;
    QTest::newRow("double-click, ok") << true << "Serial {%serial%}!" << 12.0 << 1;
}

void TestTextItem::editItem()
{
    QFETCH(bool, confirm);

    QGraphicsScene scene;
    auto *item = new TextItem(QPoint(), &scene);
    item->setPlainText("Serial {%serial%}");
    QFont font("Noto Sans Mono");
    font.setPointSizeF(7.5);
    item->setFont(font);
    QSignalSpy dirty(item, &TextItem::dirty);

    ModalAnswerer answerer;
    QString shownText, title;
    QFont shownFont;
    answerer.answerNext<TextItemDialog>([&](TextItemDialog *dialog) {
        title = dialog->windowTitle();
        auto *edit = dialog->findChild<TextEdit *>();
        shownText = edit->toPlainText();
        shownFont = edit->font();
        QTest::keyClick(dialog->findChild<QPlainTextEdit *>(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dialog->findChild<QPlainTextEdit *>(), "!");
        dialog->findChild<QDoubleSpinBox *>()->setValue(12.0);
        confirm ? okButton(dialog)->click() : dialog->reject();
    });
    if (confirm) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        scene.sendEvent(item, &event);
    } else {
        item->edit();
    }
    QVERIFY(title.endsWith(" - Edit Text Item"));
    QCOMPARE(shownText, QStringLiteral("Serial {%serial%}"));
    QCOMPARE(shownFont.family(), QStringLiteral("Noto Sans Mono"));
    QCOMPARE(shownFont.pointSizeF(), 7.5);
    QTEST(item->toPlainText(), "expected");
    QCOMPARE(item->font().family(), QStringLiteral("Noto Sans Mono"));
    QTEST(item->font().pointSizeF(), "expectedSize");
    QTEST(dirty.count(), "dirty");
    QCOMPARE(scene.items().size(), 1);
}

void TestTextItem::editorFont()
{
    TextEdit edit;
    QCOMPARE(edit.font().family(), QStringLiteral("Microsoft Yahei"));
    QCOMPARE(edit.font().pointSizeF(), 3.0);
    auto *size = edit.findChild<QDoubleSpinBox *>();
    QCOMPARE(size->value(), 3.0);
    QCOMPARE(size->decimals(), 1);
    size->setValue(0.5);
    QCOMPARE(edit.font().pointSizeF(), 1.0);
    size->setValue(500);
    QCOMPARE(edit.font().pointSizeF(), 280.0);
    size->setValue(9.5);

    // Picking a family keeps the size.
    auto *family = edit.findChild<QFontComboBox *>();
    QFont picked("DejaVu Serif");
    picked.setPointSizeF(20);
    emit family->currentFontChanged(picked);
    QCOMPARE(edit.font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(edit.font().pointSizeF(), 9.5);

    // A font handed in is kept as asked, whether or not it is installed.
    QFont asked("No Such Family");
    asked.setPointSizeF(4.2);
    edit.setFont(asked);
    QCOMPARE(edit.font(), asked);
    QCOMPARE(size->value(), 4.2);
}

QTEST_MAIN(TestTextItem)
#include "tst_textitem.moc"
