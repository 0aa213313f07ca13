// A table of storage volumes: name, used, free and total size in GiB, and a coloured bar with the used percentage
// (three bands: below 50 %, below 90 %, from 90 %). The recording page adds the camera's memory card with addPath;
// load lists the local computer's writable volumes instead. The colours are properties, so a style sheet or a form
// can set them; changing one restyles the bars in place and keeps the rows.
#pragma once

#include <QColor>
#include <QTableWidget>

class QProgressBar;

class DeviceSizeTable : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor chunkColor1 READ chunkColor1 WRITE setChunkColor1)
    Q_PROPERTY(QColor chunkColor2 READ chunkColor2 WRITE setChunkColor2)
    Q_PROPERTY(QColor chunkColor3 READ chunkColor3 WRITE setChunkColor3)
    Q_PROPERTY(QColor textColor1 READ textColor1 WRITE setTextColor1)
    Q_PROPERTY(QColor textColor2 READ textColor2 WRITE setTextColor2)
    Q_PROPERTY(QColor textColor3 READ textColor3 WRITE setTextColor3)

public:
    explicit DeviceSizeTable(QWidget *parent = nullptr);

    QColor bgColor() const { return m_bgColor; }
    QColor chunkColor1() const { return m_chunkColor1; }
    QColor chunkColor2() const { return m_chunkColor2; }
    QColor chunkColor3() const { return m_chunkColor3; }
    QColor textColor1() const { return m_textColor1; }
    QColor textColor2() const { return m_textColor2; }
    QColor textColor3() const { return m_textColor3; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Size text of a byte count: GiB with one decimal and "G" (31914983424 gives "29.7G").
    static QString sizeText(qint64 bytes);
    // Used percentage truncated toward zero, 0 to 100: 0 for a total of 0, free above total counts as empty.
    static int usedPercent(qint64 totalBytes, qint64 freeBytes);

public slots:
    // Replaces every row with the local computer's writable volumes.
    void load();
    // One row for a volume; a free size above the total shows nothing used.
    void addPath(const QString &path, qlonglong totalBytes, qlonglong freeBytes);
    void setBgColor(const QColor &bgColor);
    void setChunkColor1(const QColor &chunkColor1);
    void setChunkColor2(const QColor &chunkColor2);
    void setChunkColor3(const QColor &chunkColor3);
    void setTextColor1(const QColor &textColor1);
    void setTextColor2(const QColor &textColor2);
    void setTextColor3(const QColor &textColor3);
    // One line of a disk-usage listing ("filesystem size used available use%"), texts shown as they stand; a
    // non-empty name replaces the first field.
    void checkSize(const QString &result, const QString &name);
    // Appends a row; the bar shows percent clamped to 0..100, its band follows percent.
    void insertSize(const QString &name, const QString &use, const QString &free, const QString &all, int percent);

private:
    void setColor(QColor *stored, const QColor &color);
    void styleBar(QProgressBar *bar, int percent) const;
    void restyleBars();

    QColor m_bgColor;
    QColor m_chunkColor1;
    QColor m_chunkColor2;
    QColor m_chunkColor3;
    QColor m_textColor1;
    QColor m_textColor2;
    QColor m_textColor3;
};
