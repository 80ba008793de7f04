/*
 * Decodes the field's bytes into an image and places it, scaled and centred, inside the item's
 * rect. A missing value or data that cannot be decoded yields no output.
 */
#include "platform/report/DBImage.h"

#include <QImage>

DBImage::DBImage(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline)
    : ReportItem(name, rect)
    , PipelineField(field, pipeline)
{
}

ItemOutput DBImage::layOut(const ItemContext &context) const
{
    const std::optional<QVariant> value = currentValue(context, name());
    if (!value || value->isNull())
        return nothing();
    const QImage picture = QImage::fromData(value->toByteArray());
    if (picture.isNull())
        return nothing();
    ItemOutput output;
    output.item = pageItem();
    output.item.content = PageImage{picture, fitted(picture.size(), rect())};
    return output;
}

QRect DBImage::fitted(const QSize &picture, const QRect &frame)
{
    // Example: a 200×100 picture in a 400×400 frame at the origin scales to 400×200 and sits at y
    // 100. Odd leftover space is split with integer division, so it rounds down.
    const QSize size = picture.scaled(frame.size(), Qt::KeepAspectRatio);
    return QRect(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2,
                 size.width(), size.height());
}
