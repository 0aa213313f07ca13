// The live picture: the newest decoded YUV 4:2:0 picture, copied under a lock on the decoder's thread and drawn on
// the GUI thread every 40 ms as three single-channel textures converted to RGB by a fragment shader. Stretched
// over the widget, or letter- or pillar-boxed (black bars) when the aspect ratio is kept.
#pragma once

#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>

#include <atomic>
#include <mutex>

#include "sdr_decoder.h"

class QOpenGLShaderProgram;
class QTimer;

class VideoRenderer : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit VideoRenderer(QWidget *parent = nullptr);
    ~VideoRenderer() override;

    QSize minimumSizeHint() const override;

    // Any thread. Copies a video frame's three planes (reallocating only when the geometry changes; a new picture
    // size re-lays the widget out through a posted resize event). False, keeping nothing, for a frame that is not a
    // whole picture: sizes not positive, a null plane, or a line size smaller than its plane's width.
    bool setFrame(const DecodedFrame &frame);
    // GUI thread. Forgets the picture; the next paint is black. Does not repaint by itself.
    void clear();

    bool keepAspectRatio() const;
    void setKeepAspectRatio(bool keep);

    // The size of the picture held, empty when there is none.
    QSize pictureSize() const;
    // Pictures taken by setFrame so far.
    quint64 frameCount() const { return m_frames; }

signals:
    // Emitted first in the destructor, while the renderer is still whole, so that feeders can let go of it.
    void aboutToBeDeleted();

public slots:
    void onContextDestroyed();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void releaseGL();

    mutable std::recursive_mutex m_lock;
    QOpenGLShaderProgram *m_program = nullptr;
    QPointer<QTimer> m_timer;
    int m_samplers[3] = {-1, -1, -1}; // tex_y, tex_u, tex_v
    GLuint m_textures[3] = {0, 0, 0};
    int m_worldLocation = -1;
    int m_viewLocation = -1;
    int m_projectionLocation = -1;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QMatrix4x4 m_world;
    QByteArray m_planes[3];
    int m_lineSizes[3] = {0, 0, 0};
    QSize m_pictureSize;
    bool m_keepAspectRatio = false;
    std::atomic<quint64> m_frames{0};
};
