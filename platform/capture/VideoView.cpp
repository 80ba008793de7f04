/*
 * Widget that keeps a frame and its rotated copy and paints the copy scaled to fit. turn() redoes
 * the rotation only when the frame or rotation changes, so painting never rotates. The overlay
 * paints in picture pixels through a painter scaled to the drawn rectangle.
 */
#include "platform/capture/VideoView.h"

#include <QMouseEvent>
#include <QPainter>

VideoView::VideoView(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoView::setFrame(const QImage &frame)
{
    m_frame = frame;
    turn();
}

void VideoView::setRotation(int degrees)
{
    if (m_rotation == degrees)
        return;
    m_rotation = degrees;
    turn();
}

void VideoView::setOverlay(Overlay overlay)
{
    m_overlay = std::move(overlay);
    update();
}

void VideoView::turn()
{
    // transformed() takes the bounding box, so 90 or 270 degrees swap the width and height.
    m_shown = m_frame.isNull() || m_rotation == 0 ? m_frame : m_frame.transformed(rotationTransform(m_rotation));
    update();
}

void VideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_shown.isNull())
        return;
    QSize fitted = m_shown.size();
    // A 640x480 picture in an 800x800 view fits as 800x600 and is offset 100 pixels down.
    fitted.scale(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_shown);
    if (!m_overlay)
        return;
    painter.translate(target.topLeft());
    // The painter now maps picture pixels to view pixels, so an overlay can draw in the picture's
    // coordinates.
    painter.scale(qreal(target.width()) / m_shown.width(), qreal(target.height()) / m_shown.height());
    m_overlay(painter, m_shown.size());
}

void VideoView::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT doubleClicked();
    event->accept();
}
