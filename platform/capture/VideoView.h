#pragma once

#include <QImage>
#include <QTransform>
#include <QWidget>
#include <functional>

// Shows a picture (a video's current frame, or a still) turned by the view's rotation, as large
// as fits, centred on black with its aspect ratio kept. An overlay, when set, draws over it in
// the turned picture's own pixels. A double click is announced.
class VideoView : public QWidget
{
    Q_OBJECT

public:
    // Draws on the picture: the painter maps the turned picture's pixels to the view.
    using Overlay = std::function<void(QPainter &painter, const QSize &pictureSize)>;

    explicit VideoView(QWidget *parent = nullptr);

    void setFrame(const QImage &frame);
    QImage frame() const { return m_frame; }
    // The picture as shown: the frame turned by the rotation.
    QImage shownPicture() const { return m_shown; }

    // Degrees clockwise: 0, 90, 180 or 270.
    int rotation() const { return m_rotation; }
    void setRotation(int degrees);
    // The turn as a transform of frame pixels.
    static QTransform rotationTransform(int degrees) { return QTransform().rotate(degrees); }

    void setOverlay(Overlay overlay);

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void turn();

    QImage m_frame;
    QImage m_shown;
    int m_rotation = 0;
    Overlay m_overlay;
};
