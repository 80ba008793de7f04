#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The forms and data modules the application owns: created through one two-phase call,
// destroyed last created first. The first form created this way is the main window.
//
// The creation call assigns the caller's variable (a global such as dtmAccess); destroyAll()
// clears those variables again as it frees their objects, so the caller calls it while the
// variables still exist (main() does, before the finalisations). The destructor frees what is
// left without touching any variable: by then a caller's local may be gone.
class ApplicationForms
{
public:
    ApplicationForms() = default;
    ~ApplicationForms();
    ApplicationForms(const ApplicationForms &) = delete;
    ApplicationForms &operator=(const ApplicationForms &) = delete;

    // The application's creation call: constructs the object (reading its stored definition;
    // an error there propagates and leaves the reference null), assigns the reference, then
    // runs the second phase (theme, system font, and the creation handler under the error
    // handling, so an error there is shown and the caller goes on).
    template<typename T, typename... Args>
    T *CreateForm(T *&reference, Args &&...args)
    {
        reference = nullptr;
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T *created = object.get();
        reference = created;
        adopt(std::move(object), clearer(reference, created), true);
        created->AfterConstruction();
        return created;
    }

    // Constructs an object owned by the application that never becomes the main window; the
    // reference is assigned once the object is complete.
    template<typename T, typename... Args>
    T *Construct(T *&reference, Args &&...args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        object->AfterConstruction();
        T *created = object.get();
        adopt(std::move(object), clearer(reference, created), false);
        reference = created;
        return created;
    }

    // Registers the object behind a reference to be made through the creation call when it is
    // first used (Use), not now: a form nobody opens costs start-up nothing. The reference stays
    // null until then; a creation that fails is tried again at the next use.
    template<typename T>
    void CreateOnFirstUse(T *&reference)
    {
        m_onFirstUse[&reference] = [this, &reference] { CreateForm(reference); };
    }

    // The object behind a reference, made now when it was registered for first use; null when
    // it is neither made nor registered.
    template<typename T>
    T *Use(T *&reference)
    {
        if (!reference)
            createRegistered(&reference);
        return reference;
    }

    // Whether the object behind a reference exists or will be made when first used.
    template<typename T>
    bool Available(T *const &reference) const
    {
        return reference || m_onFirstUse.count(&reference) > 0;
    }

    QWidget *MainForm() const { return m_mainForm; }
    // The window a dialog opens over: the active one (a record form over the main window), else
    // the main form; a dialog parented to it keeps that window in front of the main window.
    QWidget *OpeningWindow() const;
    bool isEmpty() const { return m_entries.empty(); }

    // Destroys every object, the last created first, clearing each one's variable first; nothing
    // registered for first use is made afterwards.
    void destroyAll();

private:
    struct Entry
    {
        std::unique_ptr<QObject> object;
        std::function<void()> clearReference;
    };

    template<typename T>
    static std::function<void()> clearer(T *&reference, T *created)
    {
        return [&reference, created] {
            if (reference == created)
                reference = nullptr;
        };
    }

    void adopt(std::unique_ptr<QObject> object, std::function<void()> clearReference, bool mayBeMainForm);
    void createRegistered(const void *reference);

    std::vector<Entry> m_entries;
    std::map<const void *, std::function<void()>> m_onFirstUse;
    QWidget *m_mainForm = nullptr;
};

// The program's own.
ApplicationForms &applicationForms();
