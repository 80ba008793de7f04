/*
 * Keeps owned objects in creation order and destroys them in reverse, clearing each caller
 * variable still pointing at its object.
 */
#include "framework/app/ApplicationForms.h"

#include <QApplication>

ApplicationForms::~ApplicationForms()
{
    // Dropping the clearers first keeps destroyAll from writing to variables that may already be
    // gone.
    for (Entry &entry : m_entries)
        entry.clearReference = nullptr;
    destroyAll();
}

QWidget *ApplicationForms::OpeningWindow() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_mainForm;
}

void ApplicationForms::adopt(std::unique_ptr<QObject> object, std::function<void()> clearReference, bool mayBeMainForm)
{
    // Only the first widget adopted with mayBeMainForm becomes the main form; later ones never
    // replace it.
    if (mayBeMainForm && !m_mainForm && object->isWidgetType())
        m_mainForm = static_cast<QWidget *>(object.get());
    m_entries.push_back({std::move(object), std::move(clearReference)});
}

void ApplicationForms::createRegistered(const void *reference)
{
    const auto found = m_onFirstUse.find(reference);
    if (found == m_onFirstUse.end())
        return;
    const std::function<void()> create = found->second; // a copy: creation may register more
    create();
}

void ApplicationForms::destroyAll()
{
    // Dropping registrations first stops anything being made on first use during teardown.
    m_onFirstUse.clear();
    while (!m_entries.empty()) {
        Entry entry = std::move(m_entries.back());
        m_entries.pop_back();
        if (entry.object.get() == m_mainForm)
            m_mainForm = nullptr;
        if (entry.clearReference)
            entry.clearReference();
        entry.object.reset();
    }
}

ApplicationForms &applicationForms()
{
    static ApplicationForms forms;
    return forms;
}
