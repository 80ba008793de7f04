#pragma once

#include <memory>
#include <utility>

// A form created for one call into the module's form variable: the variable names it while the
// call runs, and however the call ends the form is freed and the variable cleared.
template<typename Form>
class ScopedForm
{
public:
    template<typename... Args>
    explicit ScopedForm(Form *&variable, Args &&...args)
        : m_variable(variable)
        , m_form(std::make_unique<Form>(std::forward<Args>(args)...))
    {
        m_variable = m_form.get();
    }
    ~ScopedForm()
    {
        if (m_variable == m_form.get())
            m_variable = nullptr;
    }
    ScopedForm(const ScopedForm &) = delete;
    ScopedForm &operator=(const ScopedForm &) = delete;

    Form *operator->() const { return m_form.get(); }
    Form &operator*() const { return *m_form; }

private:
    Form *&m_variable;
    std::unique_ptr<Form> m_form;
};
