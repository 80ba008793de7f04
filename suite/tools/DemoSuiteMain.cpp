// tamorix-demo-suite: creates the demo suite (or completes an existing one).
//
//     tamorix-demo-suite --suite <folder> [--postgres "Provider=PostgreSQL;Server=...;Port=...;Database=...;User
//     ID=..."
//                        [--app-password <password>]] [--large]

#include "platform/system/Exceptions.h"
#include "platform/system/LocalTimeZone.h"
#include "suite/DemoSuite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// A password for the application role: 24 letters and digits.
QString newPassword()
{
    // The alphabet has 57 characters, since I, O, l, 0 and 1 are left out; the loop below draws
    // each character on its own from it.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    // Each of the 24 draws asks the system generator for an index in [0, 57), so every position is
    // uniform over the alphabet and a password is one of 57^24.
    for (int i = 0; i < 24; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    return password;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before the application object exists, ahead of any option parsing or suite work.
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamorix-demo-suite"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the Tamorix demo suite, or completes an existing one."));
    parser.addHelpOption();
    const QCommandLineOption suiteOption(QStringLiteral("suite"), QStringLiteral("The suite's folder."),
                                         QStringLiteral("folder"));
    const QCommandLineOption postgresOption(
        QStringLiteral("postgres"),
        QStringLiteral("Put the suite databases on a PostgreSQL server: the connection string of the role that "
                       "owns them, \"Provider=PostgreSQL;Server=..;Port=..;Database=..;User ID=..;Password=..\" "
                       "(the database must exist)."),
        QStringLiteral("connection"));
    const QCommandLineOption appPasswordOption(
        QStringLiteral("app-password"),
        QStringLiteral("With --postgres: the password the program logs in with as role tamorix_app; set on the "
                       "role and written to the INI file and ConnectLib. Default: the one the suite has, else a new "
                       "random one."),
        QStringLiteral("password"));
    const QCommandLineOption largeOption(
        QStringLiteral("large"),
        QStringLiteral(
            "Fill a large suite for benchmarks (100,000 documents). Sample data already in the suite is kept."));
    parser.addOption(suiteOption);
    parser.addOption(postgresOption);
    parser.addOption(appPasswordOption);
    parser.addOption(largeOption);
    // QCommandLineParser::process answers --help and rejects unknown options itself, ending the
    // program before the checks below.
    parser.process(app);

    QTextStream err(stderr);
    // Exit codes: 2 for a missing --suite, 1 for an Exception from the suite, 0 after the summary
    // is printed.
    if (!parser.isSet(suiteOption)) {
        err << "tamorix-demo-suite: --suite <folder> is required\n";
        return 2;
    }
    try {
        QString appPassword = parser.value(appPasswordOption);
        // A new password is made only when all three hold: --postgres is given, --app-password is
        // not, and the suite holds none yet. Without --postgres, appPassword stays as typed,
        // possibly empty.
        if (parser.isSet(postgresOption) && appPassword.isEmpty()
            && DemoSuite::existingApplicationPassword(parser.value(suiteOption)).isEmpty())
            appPassword = newPassword();
        // The postgres value is empty when the option is absent, and DemoSuite gets it as it
        // stands.
        DemoSuite suite(parser.value(suiteOption), parser.value(postgresOption), appPassword);
        DemoSampleOptions options;
        options.large = parser.isSet(largeOption);
        suite.create(demoSampleSteps(options));
        QTextStream out(stdout);
        // Each summary line is written to stdout only after create has finished without throwing.
        for (const QString &line : suite.summary())
            out << line << '\n';
        return 0;
    } catch (const Exception &error) {
        err << "tamorix-demo-suite: " << error.message() << '\n';
        return 1;
    }
}
