// The multi-stream player dialog's layouts for one to five addresses, and a second playUrl on the same players. The
// addresses are loopback ones where nothing answers on 554: the players fail, which the layout does not care about.
#include "VlcMediaPlayer.h"
#include "VlcWidgetVideo.h"
#include "video/PlayerDialog.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QTest>

namespace {

QStringList addresses(int count)
{
    QStringList list;
    for (int n = 1; n <= count; ++n)
        list.append(QStringLiteral("127.0.0.%1").arg(200 + n));
    return list;
}

// The splitter tree as text: "V(0,H(1,2))" for a vertical splitter holding widget 0 and a horizontal one.
QString shape(QWidget *widget, const QList<VlcWidgetVideo *> &videos)
{
    // A video widget prints as its index in videos; one that is not in the list would print -1.
    if (auto *video = qobject_cast<VlcWidgetVideo *>(widget))
        return QString::number(videos.indexOf(video));
    auto *splitter = qobject_cast<QSplitter *>(widget);
    // Anything that is neither a video widget nor a splitter prints "?", so a stray widget shows
    // up in the compared text.
    if (!splitter)
        return "?";
    QStringList parts;
    for (int i = 0; i < splitter->count(); ++i)
        parts.append(shape(splitter->widget(i), videos));
    // Recurses through the splitter's children in order. For example, a vertical splitter holding
    // video 0 and a horizontal splitter of 1 and 2 prints "V(0,H(1,2))".
    return QStringLiteral("%1(%2)").arg(splitter->orientation() == Qt::Vertical ? "V" : "H", parts.join(','));
}

} // namespace

class TestPlayerDialog : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void secondPlayUrlReplaysTheSamePlayers();
};

void TestPlayerDialog::layouts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // Zero addresses and five addresses both expect no video widgets and an empty layout.
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "0";
    QTest::newRow("two") << 2 << "V(0,1)";
    QTest::newRow("three") << 3 << "V(0,H(1,2))";
    QTest::newRow("four") << 4 << "V(H(0,1),H(2,3))";
    QTest::newRow("five") << 5 << "";
}

void TestPlayerDialog::layouts()
{
    QFETCH(int, count);
    QFETCH(QString, expected);
    PlayerDialog dialog;
    dialog.setAddresses(addresses(count), "mpeg4cif");
    dialog.resize(640, 480);
    dialog.playUrl();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog's layout must be a horizontal box with no margins, holding the whole splitter
    // tree as its one item.
    auto *box = qobject_cast<QHBoxLayout *>(dialog.layout());
    QVERIFY(box);
    QCOMPARE(box->contentsMargins(), QMargins(0, 0, 0, 0));
    const QList<VlcWidgetVideo *> videos = dialog.videoWidgets();
    // An empty expected shape means no video widgets at all; otherwise there is one per address.
    QCOMPARE(videos.size(), expected.isEmpty() ? 0 : count);
    QCOMPARE(box->count(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(shape(box->itemAt(0)->widget(), videos), expected);
    for (VlcMediaPlayer *player : dialog.players()) {
        QCOMPARE(player->videoWidget()->mediaPlayer(), player);
        // Each player must be tied to its own widget and must have left Idle after playUrl, even
        // though nothing answers at the address.
        QVERIFY(player->state() != VlcMediaPlayer::Idle);
    }
    for (VlcWidgetVideo *video : videos)
        QVERIFY2(video->isVisible() && video->width() > 50 && video->height() > 50,
                 qPrintable(QStringLiteral("%1 x %2").arg(video->width()).arg(video->height())));
}

void TestPlayerDialog::secondPlayUrlReplaysTheSamePlayers()
{
    PlayerDialog dialog;
    dialog.setAddresses(addresses(2), "mpeg4cif");
    dialog.playUrl();
    const QList<VlcMediaPlayer *> players = dialog.players();
    QLayout *layout = dialog.layout();
    dialog.playUrl();
    // A second playUrl must keep the same players and the same layout, and still have two video
    // widgets rather than a second set.
    QCOMPARE(dialog.players(), players);
    QCOMPARE(dialog.layout(), layout);
    QCOMPARE(dialog.findChildren<VlcWidgetVideo *>().size(), 2);
}

QTEST_MAIN(TestPlayerDialog)
#include "tst_playerdialog.moc"
