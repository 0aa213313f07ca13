#include "AppSettings.h"
#include "BoxItem.h"
#include "GraphicsView.h"
#include "LabelDocument.h"
#include "MainWindow.h"
#include "Placeholder.h"
#include "QRCodeItem.h"
#include "TextItem.h"
#include "modal_answerer.h"
#include "qr_reader.h"
#include "settings_home.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QFileDialog>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startupTitle();
    void actionStates_data();
    void actionStates();
    void saveAsSuffix_data();
    void saveAsSuffix();
    void closePrompt_data();
    void closePrompt();
    void refusedOpenKeepsDocument();
    void cascadeAndPaste();
    void align_data();
    void align();
    void grid();
    void pageSize_data();
    void pageSize();
    void editSelectedItem_data();
    void editSelectedItem();
    void clearTransforms_data();
    void clearTransforms();
    void printPreview();
    void exportImageAndSvg();
    void printToPdf();
    void screenshot();

private:
    QAction *action(MainWindow &window, const QString &text);
    QTemporaryDir m_home;
};

namespace {

QList<QGraphicsItem *> labelItems(QGraphicsScene *scene)
{
    QList<QGraphicsItem *> items;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() > QGraphicsItem::UserType)
            items.append(item);
    }
    return items;
}

void answerFileDialog(ModalAnswerer &answerer, const QString &path)
{
    answerer.answerNext<QFileDialog>([path](QFileDialog *dialog) {
        dialog->setDirectory(QFileInfo(path).path());
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// A new, unmodified label holding one large QR code of the placeholder name, whose value is set.
QRCodeItem *placeholderLabel(MainWindow &window, Placeholder &placeholder, const QString &name, const QString &value)
{
    placeholder.set(name, value);
    window.setPlaceholder(&placeholder);
    window.fileNew();
    auto *qr = new QRCodeItem(QPoint(40, 40), window.scene());
    qr->setPlainText("{%" + name + "%}");
    qr->setShear(200, 200);
    window.setDirty(false);
    return qr;
}

// Vertical and horizontal grid lines in the scene.
QPair<int, int> gridLines(QGraphicsScene *scene)
{
    int vertical = 0, horizontal = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item)) {
            vertical += line->line().dx() == 0;
            horizontal += line->line().dy() == 0;
        }
    }
    return {vertical, horizontal};
}

void retype(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

QAction *TestMainWindow::action(MainWindow &window, const QString &text)
{
    for (QAction *candidate : window.findChildren<QAction *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    qWarning("no action %s", qPrintable(text));
    return nullptr;
}

void TestMainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    isolateSettings(m_home.path());
    AppSettings::instance();
}

void TestMainWindow::init()
{
    QSettings("Korvane", "Tamsel").clear();
    QApplication::clipboard()->clear();
}

void TestMainWindow::startupTitle()
{
    MainWindow window;
    window.openStartupDocument();
    QTRY_COMPARE(window.windowTitle(), QString("Tamsel - V1.0.1.2 (Unnamed)"));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(window.findChildren<QDockWidget *>().count(), 3);
}

void TestMainWindow::actionStates_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    const QStringList always{"New", "Open...", "Quit", "Page Size...", "Zoom In", "Show Grid"};
    QTest::newRow("empty") << QStringList() << always
                           << QStringList{"Save",  "Save As...", "Export...", "Print", "Edit Selected Item...",
                                          "&Copy", "Alignment",  "&Paste"};
    QTest::newRow("box") << QStringList{"box"}
                         << (always + QStringList{"Save", "Save As...", "Print", "Edit Selected Item...", "&Copy",
                                                  "Cu&t", "Clear Transformations", "Geometry", "Brush (Fill)",
                                                  "Pen (Outline)"})
                         << QStringList{"Alignment"};
    QTest::newRow("text") << QStringList{"text"} << QStringList{"Edit Selected Item...", "&Copy"}
                          << QStringList{"Geometry", "Brush (Fill)", "Pen (Outline)", "Alignment"};
    QTest::newRow("box and qr") << QStringList{"box", "qr"} << QStringList{"Alignment", "Geometry"}
                                << QStringList{"Edit Selected Item..."};
}

void TestMainWindow::actionStates()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    MainWindow window;
    window.fileNew();
    QList<QGraphicsItem *> added;
    for (const QString &kind : kinds) {
        if (kind == "box")
            added.append(new BoxItem(QRect(10, 10, 90, 30), window.scene()));
        else if (kind == "qr")
            added.append(new QRCodeItem(QPoint(120, 120), window.scene()));
        else
            added.append(new TextItem(QPoint(50, 150), window.scene()));
    }
    if (!added.isEmpty())
        window.setDirty();
    for (QGraphicsItem *item : added)
        item->setSelected(true);
    const auto isEnabled = [&](const QString &name) {
        for (QDockWidget *dock : window.findChildren<QDockWidget *>()) {
            if (dock->windowTitle() == name)
                return dock->widget()->isEnabled();
        }
        QAction *found = action(window, name);
        return found && found->isEnabled();
    };
    for (const QString &name : enabled)
        QVERIFY2(isEnabled(name), qPrintable(name));
    for (const QString &name : disabled)
        QVERIFY2(!isEnabled(name), qPrintable(name));
}

void TestMainWindow::saveAsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare") << "label"
                          << "label.tmz";
    QTest::newRow("upper case") << "label.TMZ"
                                << "label.TMZ";
}

void TestMainWindow::saveAsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir folder;
    MainWindow window;
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setDirty();
    ModalAnswerer answerer;
    answerFileDialog(answerer, folder.filePath(typed));
    QVERIFY(window.fileSaveAs());
    QCOMPARE(window.windowFilePath(), folder.filePath(written));
    QVERIFY(QFile::exists(folder.filePath(written)));
    QVERIFY(!window.isWindowModified());
    QVERIFY(window.windowTitle().endsWith("(" + written + ")"));
}

void TestMainWindow::closePrompt_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
}

void TestMainWindow::closePrompt()
{
    QFETCH(int, button);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    const QString path = folder.filePath("label.tmz");
    MainWindow window;
    window.fileNew();
    window.setWindowFilePath(path);
    window.show();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setDirty();
    ModalAnswerer answerer;
    QString question;
    answerer.pressNext(QMessageBox::StandardButton(button), &question);
    QCOMPARE(window.close(), closes);
    QCOMPARE(question, QString("Save unsaved changes?"));
    QCOMPARE(QFile::exists(path), saved);
    QSettings settings("Korvane", "Tamsel");
    QCOMPARE(settings.contains("Ui/MostRecentFile"), closes);
    if (closes)
        QCOMPARE(AppSettings::instance()->mostRecentFile(), path);
}

void TestMainWindow::refusedOpenKeepsDocument()
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.tmz");
    const QString bad = folder.filePath("bad.tmz");
    {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a label");
    }
    MainWindow window;
    window.fileNew();
    new BoxItem(QRect(10, 10, 90, 30), window.scene());
    window.setWindowFilePath(good);
    QVERIFY(window.fileSave());

    ModalAnswerer answerer;
    answerFileDialog(answerer, bad);
    ModalAnswerer errorAnswerer;
    QString error;
    errorAnswerer.pressNext(QMessageBox::Ok, &error);
    window.fileOpen();
    QVERIFY(error.contains("bad.tmz"));
    QCOMPARE(window.windowFilePath(), good);
    QCOMPARE(labelItems(window.scene()).count(), 1);
    QVERIFY(window.windowTitle().endsWith("(good.tmz)"));
}

void TestMainWindow::cascadeAndPaste()
{
    MainWindow window;
    window.fileNew();
    // At zoom 1 a step of 5 pixels is 5 points.
    window.view()->resetTransform();
    QCursor::setPos(-1000, -1000);
    QAction *addBox = action(window, "Add Box");
    addBox->trigger();
    addBox->trigger();
    QList<QGraphicsItem *> boxes = labelItems(window.scene());
    QCOMPARE(boxes.count(), 2);
    std::sort(boxes.begin(), boxes.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->sceneBoundingRect().x() < b->sceneBoundingRect().x();
    });
    QCOMPARE(boxes[1]->sceneBoundingRect().topLeft() - boxes[0]->sceneBoundingRect().topLeft(), QPointF(5, 5));
    QVERIFY(window.isWindowModified());

    window.scene()->clearSelection();
    boxes[0]->setSelected(true);
    const QPointF origin = boxes[0]->pos();
    window.editCopy();
    QVERIFY(action(window, "&Paste")->isEnabled());
    for (int step = 1; step <= 3; ++step) {
        window.editPaste();
        const QList<QGraphicsItem *> selected = window.scene()->selectedItems();
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first()->pos(), origin + QPointF(5 * step, 5 * step));
    }
    window.editCut();
    QCOMPARE(labelItems(window.scene()).count(), 4);

    // Text from another program becomes a text item.
    QApplication::clipboard()->setText("{%code%}");
    window.editPaste();
    const QList<QGraphicsItem *> selected = window.scene()->selectedItems();
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first()->type(), int(TextItem::Type));
}

void TestMainWindow::align_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("edge");
    QTest::newRow("left") << "Left" << int(Qt::AlignLeft);
    QTest::newRow("right") << "Right" << int(Qt::AlignRight);
    QTest::newRow("bottom") << "Bottom" << int(Qt::AlignBottom);
}

void TestMainWindow::align()
{
    QFETCH(QString, choice);
    QFETCH(int, edge);
    MainWindow window;
    window.fileNew();
    auto *box = new BoxItem(QRect(20, 20, 90, 30), window.scene());
    auto *qr = new QRCodeItem(QPoint(150, 120), window.scene());
    box->setSelected(true);
    qr->setSelected(true);
    const auto edgeOf = [edge](QGraphicsItem *item) {
        const QRectF rect = item->sceneBoundingRect();
        return edge == Qt::AlignLeft ? rect.left() : edge == Qt::AlignRight ? rect.right() : rect.bottom();
    };
    action(window, choice)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(edgeOf(box), edgeOf(qr), 10000);
    QAction *alignment = action(window, "Alignment");
    QCOMPARE(alignment->data().toInt(), edge);
    QVERIFY(window.isWindowModified());
}

void TestMainWindow::grid()
{
    MainWindow window;
    QCOMPARE(window.scene()->sceneRect(), QRectF(0, 0, 288, 288));
    window.fileNew();
    QCOMPARE(gridLines(window.scene()), qMakePair(9, 9));
    action(window, "Show Grid")->setChecked(true);
    action(window, "Show Grid")->setChecked(false);
    for (QGraphicsItem *item : window.scene()->items()) {
        if (item->type() == QGraphicsItemGroup::Type)
            QVERIFY(!item->isVisible());
    }
}

void TestMainWindow::pageSize_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("widthMM");
    QTest::addColumn<QString>("heightMM");
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");
    QTest::newRow("50 x 30 mm") << true << "50"
                                << "30" << QRectF(0, 0, 142, 85) << 4 << 3;
    QTest::newRow("4 x 2 in") << true << "101.6"
                              << "50.8" << QRectF(0, 0, 288, 144) << 9 << 5;
    QTest::newRow("cancelled") << false << "50"
                               << "30" << QRectF(0, 0, 288, 288) << 9 << 9;
}

void TestMainWindow::pageSize()
{
    QFETCH(bool, accept);
    QFETCH(QString, widthMM);
    QFETCH(QString, heightMM);
    QFETCH(QRectF, sceneRect);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    MainWindow window;
    window.fileNew();
    auto *box = new BoxItem(QRect(20, 20, 90, 30), window.scene());
    const QPointF boxPos = box->scenePos();
    ModalAnswerer answerer;
    answerer.answerNext<QDialog>([&](QDialog *dialog) {
        retype(dialog->findChild<QLineEdit *>("widthLineEdit"), widthMM);
        retype(dialog->findChild<QLineEdit *>("heightLineEdit"), heightMM);
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
    });
    action(window, "Page Size...")->trigger();
    QCOMPARE(window.scene()->sceneRect(), sceneRect);
    QCOMPARE(window.printer()->pageLayout().pageSize().sizePoints(), sceneRect.size().toSize());
    QCOMPARE(gridLines(window.scene()), qMakePair(vertical, horizontal));
    QCOMPARE(box->scenePos(), boxPos);
}

void TestMainWindow::editSelectedItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("after");
    QTest::newRow("qr ok") << "qr" << true << "XYZ789";
    QTest::newRow("qr cancel") << "qr" << false << "ABC123";
    QTest::newRow("text ok") << "text" << true << "XYZ789";
}

void TestMainWindow::editSelectedItem()
{
    QFETCH(QString, kind);
    QFETCH(bool, accept);
    QFETCH(QString, after);
    MainWindow window;
    window.fileNew();
    QGraphicsItem *made = nullptr;
    if (kind == "qr")
        made = new QRCodeItem(QPoint(40, 40), window.scene());
    else
        made = new TextItem(QPoint(40, 40), window.scene());
    dynamic_cast<QObject *>(made)->setProperty("plainText", "ABC123");
    // Cut and paste: the window connects the pasted item as it does every item it adds or loads.
    made->setSelected(true);
    window.editCut();
    window.editPaste();
    const QList<QGraphicsItem *> pasted = window.scene()->selectedItems();
    QCOMPARE(pasted.count(), 1);
    QObject *object = dynamic_cast<QObject *>(pasted.first());
    QVERIFY(object);
    window.setDirty(false);

    QString shown;
    bool opened = false;
    ModalAnswerer answerer;
    answerer.answerNext<QDialog>([&](QDialog *dialog) {
        opened = true;
        if (auto *plain = dialog->findChild<QPlainTextEdit *>()) {
            shown = plain->toPlainText();
            plain->setPlainText("XYZ789");
        } else if (auto *line = dialog->findChild<QLineEdit *>()) {
            shown = line->text();
            line->setText("XYZ789");
        }
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
    });
    action(window, "Edit Selected Item...")->trigger();
    QVERIFY(opened);
    QCOMPARE(shown, QString("ABC123"));
    QCOMPARE(object->property("plainText").toString(), after);
    QCOMPARE(window.isWindowModified(), accept);
}

void TestMainWindow::clearTransforms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("selected");
    QTest::newRow("box") << "box" << true;
    QTest::newRow("qr") << "qr" << true;
    QTest::newRow("box not selected") << "box" << false;
}

void TestMainWindow::clearTransforms()
{
    QFETCH(QString, kind);
    QFETCH(bool, selected);
    MainWindow window;
    window.fileNew();
    QGraphicsItem *item = nullptr;
    QObject *object = nullptr;
    if (kind == "box") {
        auto *box = new BoxItem(QRect(40, 40, 90, 30), window.scene());
        item = box;
        object = box;
    } else {
        auto *qr = new QRCodeItem(QPoint(40, 40), window.scene());
        item = qr;
        object = qr;
    }
    item->setSelected(true);
    object->setProperty("angle", 30.0);
    QVERIFY(!item->transform().isIdentity());
    const QSizeF size = item->boundingRect().size();
    item->setSelected(selected);
    window.setDirty(false);

    window.editClearTransforms();
    QCOMPARE(item->transform().isIdentity(), selected);
    QCOMPARE(object->property("angle").toDouble(), selected ? 0.0 : 30.0);
    QCOMPARE(item->boundingRect().size(), size);
    QVERIFY(window.isWindowModified());
}

void TestMainWindow::printPreview()
{
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "code", "ABC123");
    qr->setSelected(true);
    int paints = 0;
    int pages = 0;
    QImage shot;
    ModalAnswerer answerer;
    answerer.answerNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        connect(dialog, &QPrintPreviewDialog::paintRequested, [&] { ++paints; });
        dialog->resize(900, 900);
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        preview->fitInView();
        preview->updatePreview();
        pages = preview->pageCount();
        QApplication::processEvents();
        shot = preview->grab().toImage();
        dialog->reject();
    });
    action(window, "Print Preview...")->trigger();
    QCOMPARE(paints, 1);
    QCOMPARE(pages, 1);
    // The preview shows the placeholder's value, without the selection outline.
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(shot, &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));
    QCOMPARE(qr->plainText(), QString("{%code%}"));
    QVERIFY(qr->isSelected());
    QVERIFY(!window.isWindowModified());
}

void TestMainWindow::exportImageAndSvg()
{
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "code", "ABC123");

    const QString png = folder.filePath("label.png");
    QVERIFY(window.exportImage(png));
    QImage image(png);
    QCOMPARE(image.size(), QSize(1152, 1152));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // The reader wants the symbol on paper.
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, image);
    image = paper;
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(image, &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("ABC123"));
    QCOMPARE(qr->plainText(), QString("{%code%}"));
    QVERIFY(!window.isWindowModified());
    QVERIFY(qr->isSelected());

    const QString svg = folder.filePath("label.SVG");
    QVERIFY(window.exportSvg(svg));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svgText = file.readAll();
    QVERIFY(svgText.contains("width=\"101.6mm\" height=\"101.6mm\""));

    ModalAnswerer answerer;
    QString failure;
    answerer.pressNext(QMessageBox::Ok, &failure);
    QVERIFY(!window.exportImage(folder.filePath("missing/label.png")));
    QVERIFY(failure.startsWith("Failed to export"));
}

void TestMainWindow::printToPdf()
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm (poppler-utils) is missing");
    QTemporaryDir folder;
    MainWindow window;
    Placeholder placeholder;
    QRCodeItem *qr = placeholderLabel(window, placeholder, "serial", "SER42");
    const QString pdf = folder.filePath("label.pdf");
    window.printer()->setOutputFormat(QPrinter::PdfFormat);
    window.printer()->setOutputFileName(pdf);
    QVERIFY(window.filePrint());

    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", pdf, folder.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    const QImage page(folder.filePath("page.png"));
    QCOMPARE(page.size(), QSize(288, 288));
    QByteArray text;
    QString error;
    QVERIFY2(readQrSymbol(folder.filePath("page.png"), &text, &error), qPrintable(error));
    QCOMPARE(text, QByteArray("SER42"));
    QCOMPARE(qr->plainText(), QString("{%serial%}"));
}

void TestMainWindow::screenshot()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first start, at the form's size: the layout grows the window to fit its panels and tool bars.
    QVERIFY(window.grab().save(QDir(QDir::tempPath()).filePath("tamsel-mainwindow-first.png")));
    window.resize(900, 640);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fileNew();
    auto *box = new BoxItem(QRect(20, 20, 90, 30), window.scene());
    box->setSelected(true);
    new QRCodeItem(QPoint(150, 120), window.scene());
    const QString path = QDir(QDir::tempPath()).filePath("tamsel-mainwindow.png");
    QVERIFY(window.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

QTEST_MAIN(TestMainWindow)
#include "tst_designerwindow.moc"
