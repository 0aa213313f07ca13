/*
 * Holds the newest decoded YUV 4:2:0 picture and draws it with OpenGL. setFrame checks a frame,
 * copies its three planes under a recursive lock and posts a resize event when the geometry
 * changes. A 40 ms timer calls update, so paintGL uploads the held planes as single-channel
 * textures, which the shader turns into RGB. resizeGL sets the projection that stretches the quad
 * or widens one axis to keep the aspect ratio. GL objects are made in initializeGL and freed by
 * releaseGL, from the destructor or when the context is about to be destroyed.
 */
#include "VideoRenderer.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QResizeEvent>
#include <QTimer>

#include <climits>
#include <cstring>

namespace {

// Bound to the shader's inputs before linking, so the vertex pointers set in initializeGL reach
// them.
const int kVertexAttribute = 3;
const int kTextureAttribute = 4;

// Quad corners and their texture coordinates: the picture's first row (t = 0) at the top.
const GLfloat kVertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
// Pairs with kVertices corner by corner in strip order: (-1, -1) gets (0, 1), so the last row
// lands at the bottom.
const GLfloat kTextureCoordinates[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};

const char *const kVertexShader = R"(
attribute vec4 vertexIn;
attribute vec2 textureIn;
varying vec2 textureOut;
uniform mat4 mWorld;
uniform mat4 mView;
uniform mat4 mProj;
void main(void)
{
    gl_Position = vertexIn * mWorld * mView * mProj;
    textureOut = textureIn;
}
)";

// Takes 0.0625 off luma and centres chroma at 0.5; mat3 fills by columns, so R = Y + 1.13983 V, G
// = Y − 0.39465 U − 0.5806 V, B = Y + 2.03211 U.
const char *const kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 textureOut;
uniform sampler2D tex_y;
uniform sampler2D tex_u;
uniform sampler2D tex_v;
void main(void)
{
    vec3 yuv;
    yuv.x = texture2D(tex_y, textureOut).r - 0.0625;
    yuv.y = texture2D(tex_u, textureOut).r - 0.5;
    yuv.z = texture2D(tex_v, textureOut).r - 0.5;
    vec3 rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.39465, 2.03211, 1.13983, -0.58060, 0.0) * yuv;
    gl_FragColor = vec4(rgb, 1.0);
}
)";

// Plane sizes of a YUV 4:2:0 picture: chroma planes are half the size, rounded up.
int planeWidth(int width, int plane)
{
    // Example: a 1281 × 721 picture has chroma planes of 641 × 361, so the odd last column and row
    // still get chroma.
    return plane == 0 ? width : (width + 1) / 2;
}

int planeHeight(int height, int plane)
{
    return plane == 0 ? height : (height + 1) / 2;
}

} // namespace

VideoRenderer::VideoRenderer(QWidget *parent) : QOpenGLWidget(parent)
{
    m_timer = new QTimer(this);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(update()));
    // Repaints every 40 ms whether or not a new frame came; setFrame never repaints by itself.
    m_timer->start(40);
}

VideoRenderer::~VideoRenderer()
{
    emit aboutToBeDeleted();
    // The base class destroys the context after this body: its signal must not reach this class any more.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    // Frees the GL objects while the context still exists, making it current itself.
    releaseGL();
    clear();
}

QSize VideoRenderer::minimumSizeHint() const
{
    return QSize(320, 240);
}

bool VideoRenderer::setFrame(const DecodedFrame &frame)
{
    if (frame.type != SDR_FRAME_VIDEO || frame.width <= 0 || frame.height <= 0)
        return false;
    // A plane's bytes are its line size times its plane height: 1920 × 1080 with line sizes 1920,
    // 960, 960 gives 2073600, 518400 and 518400.
    qint64 sizes[3];
    for (int i = 0; i < 3; ++i) {
        if (!frame.data[i] || frame.lineSize[i] < planeWidth(frame.width, i))
            return false;
        sizes[i] = qint64(frame.lineSize[i]) * planeHeight(frame.height, i);
        // Keeps each plane within what an int-sized QByteArray can hold.
        if (sizes[i] > INT_MAX / 2)
            return false;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const QSize size(frame.width, frame.height);
    // Only a new size or line size reallocates, so a steady stream copies into the same buffers
    // frame after frame.
    if (size != m_pictureSize || frame.lineSize[0] != m_lineSizes[0] || frame.lineSize[1] != m_lineSizes[1] ||
        frame.lineSize[2] != m_lineSizes[2]) {
        const QSize old = m_pictureSize;
        m_pictureSize = size;
        for (int i = 0; i < 3; ++i) {
            m_lineSizes[i] = frame.lineSize[i];
            m_planes[i] = QByteArray();
            m_planes[i].resize(int(sizes[i]));
        }
        // Re-layout on the GUI thread: the base widget rebuilds its frame buffer and calls resizeGL.
        QCoreApplication::postEvent(this, new QResizeEvent(size, old));
    }
    // Under the lock, so paintGL never uploads a plane half written.
    for (int i = 0; i < 3; ++i)
        std::memcpy(m_planes[i].data(), frame.data[i], size_t(sizes[i]));
    ++m_frames;
    return true;
}

void VideoRenderer::clear()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Zero line sizes also make the next setFrame reallocate, even for the same picture size.
    m_pictureSize = QSize(0, 0);
    for (int i = 0; i < 3; ++i) {
        m_lineSizes[i] = 0;
        m_planes[i] = QByteArray();
    }
}

bool VideoRenderer::keepAspectRatio() const
{
    return m_keepAspectRatio;
}

void VideoRenderer::setKeepAspectRatio(bool keep)
{
    if (keep == m_keepAspectRatio)
        return;
    m_keepAspectRatio = keep;
    // Without a picture there is nothing to lay out, and an empty size would make the base widget hide itself.
    const QSize size = pictureSize();
    if (!size.isEmpty())
        QCoreApplication::postEvent(this, new QResizeEvent(size, QSize()));
}

QSize VideoRenderer::pictureSize() const
{
    // Locked because setFrame writes the size on the decoder's thread.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pictureSize;
}

void VideoRenderer::onContextDestroyed()
{
    // The GL objects go with their context; a later initializeGL makes them anew.
    releaseGL();
}

void VideoRenderer::releaseGL()
{
    // Without a context nothing was created on the GPU.
    const bool hasContext = context() != nullptr;
    if (hasContext)
        makeCurrent();
    // glGenTextures fills all three together, so the first stands for them; zeroing keeps a second
    // release from deleting again.
    if (m_textures[0]) {
        glDeleteTextures(3, m_textures);
        m_textures[0] = m_textures[1] = m_textures[2] = 0;
    }
    // Deleting a null program does nothing, so releaseGL may run from both onContextDestroyed and
    // the destructor.
    delete m_program;
    m_program = nullptr;
    if (hasContext)
        doneCurrent();
}

void VideoRenderer::initializeGL()
{
    // UniqueConnection keeps a repeated initializeGL from connecting the same context twice.
    connect(context(), SIGNAL(aboutToBeDestroyed()), this, SLOT(onContextDestroyed()), Qt::UniqueConnection);
    initializeOpenGLFunctions();

    delete m_program;
    m_program = new QOpenGLShaderProgram(this);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    // Locations bound before link, which is when they take effect.
    m_program->bindAttributeLocation("vertexIn", kVertexAttribute);
    m_program->bindAttributeLocation("textureIn", kTextureAttribute);
    m_program->link();
    m_program->bind();

    m_samplers[0] = m_program->uniformLocation("tex_y");
    m_samplers[1] = m_program->uniformLocation("tex_u");
    m_samplers[2] = m_program->uniformLocation("tex_v");
    m_worldLocation = m_program->uniformLocation("mWorld");
    m_viewLocation = m_program->uniformLocation("mView");
    m_projectionLocation = m_program->uniformLocation("mProj");

    // Client-side arrays read from the static tables at each draw; this state stays set for every
    // later paintGL.
    glVertexAttribPointer(kVertexAttribute, 2, GL_FLOAT, GL_FALSE, 0, kVertices);
    glEnableVertexAttribArray(kVertexAttribute);
    glVertexAttribPointer(kTextureAttribute, 2, GL_FLOAT, GL_FALSE, 0, kTextureCoordinates);
    glEnableVertexAttribArray(kTextureAttribute);

    // Filtering and clamping are set once per texture; paintGL only replaces their images.
    glGenTextures(3, m_textures);
    for (GLuint texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void VideoRenderer::resizeGL(int w, int h)
{
    const QSize picture = pictureSize();
    if (picture.isEmpty())
        return;
    // The visible width and height of the view in quad units; the quad spans 2, so 2 fills that
    // axis.
    float c = 2.0f;
    float d = 2.0f;
    if (m_keepAspectRatio) {
        const float r = float(picture.width()) / float(picture.height());
        // Example: a 1600 × 600 widget and a 4:3 picture: 2.67 > 1.33, so c = 3200 / 800 = 4 and
        // the picture fills 800 of the 1600 pixels.
        if (float(w) / float(h) > r)
            c = 2.0f * float(w) / (float(h) * r); // pillar-box
        else
            d = 2.0f * float(h) / ((1.0f / r) * float(w)); // letter-box
    }
    m_world.setToIdentity();
    m_view.setToIdentity();
    m_view.lookAt(QVector3D(0, 0, 1), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    m_projection.setToIdentity();
    m_projection.ortho(-0.5f * c, 0.5f * c, -0.5f * d, 0.5f * d, -1.0f, 1.0f);
}

void VideoRenderer::paintGL()
{
    // The lock spans the uploads, so setFrame cannot swap planes or line sizes mid-paint.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Black where the picture is not: the bars beside a kept aspect ratio, and the whole widget without a picture.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m_pictureSize.isEmpty() || !m_program)
        return;
    m_program->bind();
    // Rows are packed as the decoder stored them; widths of odd chroma planes are not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        // One byte per pixel makes the line size the row length, so padding past the plane's width
        // is skipped.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, m_lineSizes[i]);
        // Each paint uploads the whole picture again, even when no new frame came.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, planeWidth(m_pictureSize.width(), i),
                     planeHeight(m_pictureSize.height(), i), 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     m_planes[i].constData());
        glUniform1i(m_samplers[i], i);
    }
    // Restored so that later uploads in this context read tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glUniformMatrix4fv(m_worldLocation, 1, GL_FALSE, m_world.constData());
    glUniformMatrix4fv(m_viewLocation, 1, GL_FALSE, m_view.constData());
    glUniformMatrix4fv(m_projectionLocation, 1, GL_FALSE, m_projection.constData());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
