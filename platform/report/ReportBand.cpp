/*
 * Holds a band's strips and child bands, owning both through unique pointers, and runs its
 * before-generate hook.
 */
#include "platform/report/ReportBand.h"

ReportBand::ReportBand(Type type, const QString &name)
    : m_type(type)
    , m_name(name)
{
}

ReportBand::~ReportBand() = default;

ReportStrip *ReportBand::addStrip(int height, bool closesUp)
{
    m_strips.push_back(std::make_unique<ReportStrip>(height, closesUp));
    return m_strips.back().get();
}

int ReportBand::storedHeight() const
{
    int height = 0;
    // Strips of 100 and 250 give 350.
    for (const auto &strip : m_strips)
        height += strip->height();
    return height;
}

ReportBand *ReportBand::addChild(const QString &name)
{
    // Children always have the Child type, whatever the parent's type.
    m_children.push_back(std::make_unique<ReportBand>(Type::Child, name));
    return m_children.back().get();
}

void ReportBand::runBeforeGenerate(int row)
{
    // An unset hook is skipped.
    if (m_beforeGenerate)
        m_beforeGenerate(*this, row);
}
