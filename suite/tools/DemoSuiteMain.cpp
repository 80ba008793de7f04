// tamorix-demo-suite: creates the demo suite (or completes an existing one).
//
//     tamorix-demo-suite --suite <folder> [--postgres "Provider=PostgreSQL;Server=...;Port=...;Database=...;User ID=..."] [--large]

#include "platform/system/Exceptions.h"
#include "platform/system/LocalTimeZone.h"
#include "suite/DemoSuite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamorix-demo-suite"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the Tamorix demo suite, or completes an existing one."));
    parser.addHelpOption();
    const QCommandLineOption suiteOption(QStringLiteral("suite"), QStringLiteral("The suite's folder."), QStringLiteral("folder"));
    const QCommandLineOption postgresOption(
        QStringLiteral("postgres"),
        QStringLiteral("Put the suite databases on a PostgreSQL server: a connection string "
                       "\"Provider=PostgreSQL;Server=..;Port=..;Database=..;User ID=..\" (the database must exist)."),
        QStringLiteral("connection"));
    const QCommandLineOption largeOption(
        QStringLiteral("large"),
        QStringLiteral("Fill a large suite for benchmarks (100,000 documents). Sample data already in the suite is kept."));
    parser.addOption(suiteOption);
    parser.addOption(postgresOption);
    parser.addOption(largeOption);
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(suiteOption)) {
        err << "tamorix-demo-suite: --suite <folder> is required\n";
        return 2;
    }
    try {
        DemoSuite suite(parser.value(suiteOption), parser.value(postgresOption));
        DemoSampleOptions options;
        options.large = parser.isSet(largeOption);
        suite.create(demoSampleSteps(options));
        QTextStream out(stdout);
        for (const QString &line : suite.summary())
            out << line << '\n';
        return 0;
    } catch (const Exception &error) {
        err << "tamorix-demo-suite: " << error.message() << '\n';
        return 1;
    }
}
