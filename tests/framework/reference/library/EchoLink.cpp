// A stand-in for the suite's link libraries: answers every link call with the text in
// TAMORIX_ECHO_LINK_ANSWER (written whole, however long) and logs what it is asked in
// TAMORIX_ECHO_LINK_LOG: "load;" when loaded, "handle:<n>;" for SetAppHandle, and
// "name:<number>|<user>|<caller>;" or "business:...;" for the link calls. Inside a link call it
// handles pending events, as a library's modal window would.

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <cstring>

namespace {

const char *const kAnswer = "TAMORIX_ECHO_LINK_ANSWER";
const char *const kLog = "TAMORIX_ECHO_LINK_LOG";

void log(const QString &entry)
{
    qputenv(kLog, qgetenv(kLog) + entry.toUtf8() + ';');
}

void answer(const char *kind, const char *number, const char *user, const char *caller, char *buffer)
{
    log(QStringLiteral("%1:%2|%3|%4")
            .arg(QLatin1String(kind), QString::fromUtf8(number), QString::fromUtf8(user), QString::fromUtf8(caller)));
    QCoreApplication::processEvents();
    const QByteArray text = qgetenv(kAnswer);
    std::memcpy(buffer, text.constData(), std::size_t(text.size()) + 1);
}

__attribute__((constructor)) void loaded()
{
    log(QStringLiteral("load"));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void SetAppHandle(std::uintptr_t handle)
{
    log(QStringLiteral("handle:%1").arg(handle));
}

__attribute__((visibility("default"))) void MasterNameIndex_Linked(const char *number, const char *user,
                                                                   const char *caller, char *buffer)
{
    answer("name", number, user, caller, buffer);
}

__attribute__((visibility("default"))) void MasterBusinessIndex_Linked(const char *number, const char *user,
                                                                       const char *caller, char *buffer)
{
    answer("business", number, user, caller, buffer);
}
}
