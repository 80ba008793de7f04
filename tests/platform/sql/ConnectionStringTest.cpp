/*
 * Tests how ConnectionString::interpret reads semicolon-separated key=value text into
 * ConnectionSettings for SQLite or PostgreSQL. Keys, values and the Provider may carry blanks or
 * any letter case. Strings that cannot work must raise EDatabaseError with the exact message a
 * user would see. checksLogins must answer from the Provider alone, even for strings interpret
 * refuses. location must describe where an accepted string leads.
 */
#include "platform/sql/ConnectionString.h"
#include "platform/system/Exceptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"

// The folder must exist, which is why Data Source is a QTemporaryDir. Initial Catalog is trimmed
// and lowercased, so " CFG " becomes "cfg".
TEST(ConnectionStringTest, SqliteNamesItsDataFolderAndSuiteDatabase)
{
    QTemporaryDir folder;
    const ConnectionSettings settings = ConnectionString::interpret(
        QStringLiteral(" provider = sqlite ; Data Source = %1 ;Initial Catalog= CFG ;Application Name=x")
            .arg(folder.path()));
    EXPECT_EQ(settings.engine, ConnectionSettings::Engine::SQLite);
    EXPECT_EQ(settings.dataFolder, folder.path());
    EXPECT_EQ(settings.suiteDatabase, QStringLiteral("cfg"));
}

TEST(ConnectionStringTest, PostgresItemsAndKeepaliveOptions)
{
    // Password is trimmed like other values, so " s3 " becomes "s3". Keepalives Idle=30 becomes
    // the libpq option keepalives_idle=30, and keepalives=1 is added with it.
    const ConnectionSettings settings = ConnectionString::interpret(QStringLiteral(
        "Provider=PostgreSQL;Server=db.example;Port=5433;Database=suite;User ID=clerk;Password= s3 ;"
        "Initial Catalog=Tamor;Application Name=Tamorix;Keepalives Idle=30;Persist Security Info=False"));
    EXPECT_EQ(settings.engine, ConnectionSettings::Engine::PostgreSQL);
    EXPECT_EQ(settings.server, QStringLiteral("db.example"));
    EXPECT_EQ(settings.port, 5433);
    EXPECT_EQ(settings.database, QStringLiteral("suite"));
    EXPECT_EQ(settings.userName, QStringLiteral("clerk"));
    EXPECT_EQ(settings.password, QStringLiteral("s3"));
    EXPECT_EQ(settings.suiteDatabase, QStringLiteral("tamor"));
    EXPECT_EQ(settings.applicationName, QStringLiteral("Tamorix"));
    EXPECT_TRUE(settings.libpqOptions.contains(QStringLiteral("keepalives_idle=30")));
    EXPECT_TRUE(settings.libpqOptions.contains(QStringLiteral("keepalives=1")));
    EXPECT_FALSE(settings.integratedSecurity);
}

// Integrated Security empties userName and password, even though both were given.
TEST(ConnectionStringTest, IntegratedSecurityDropsTheNamedUser)
{
    const ConnectionSettings settings = ConnectionString::interpret(QStringLiteral(
        "Provider=PostgreSQL;Server=h;Integrated Security=SSPI;User ID=sa;Password=x;Initial Catalog=cfg"));
    EXPECT_TRUE(settings.integratedSecurity);
    EXPECT_TRUE(settings.userName.isEmpty());
    EXPECT_TRUE(settings.password.isEmpty());
}

// Every case must throw EDatabaseError with exactly the listed message. A case that returns
// normally is reported as accepted. Port 99999 is above the 65535 limit. The connect_timeout value
// is refused because it carries a blank and a further key=value.
TEST(ConnectionStringTest, RefusesWhatCannotWork)
{
    QTemporaryDir folder;
    const struct
    {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=CFG"),
         QStringLiteral("Provider 'SQLOLEDB.1' is not supported: use Provider=SQLite or Provider=PostgreSQL.")},
        {QStringLiteral("Data Source=srv;Initial Catalog=CFG"),
         QStringLiteral("The connection string names no Provider: use Provider=SQLite or Provider=PostgreSQL.")},
        {QStringLiteral(""), QStringLiteral("The connection string is empty.")},
        {QStringLiteral("Provider=SQLite;Data Source=%1/none;Initial Catalog=cfg").arg(folder.path()),
         QStringLiteral("The data folder %1/none is missing or cannot be read. Ask your administrator to make it "
                        "available.")
             .arg(folder.path())},
        {QStringLiteral("Provider=SQLite;Data Source=%1").arg(folder.path()),
         QStringLiteral("The SQLite connection string names no Initial Catalog (the suite database).")},
        {QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=../x").arg(folder.path()),
         QStringLiteral("Initial Catalog '../x' is not a valid database name.")},
        {QStringLiteral("Provider=PostgreSQL;Server=h;Port=99999;Initial Catalog=cfg"),
         QStringLiteral("Port '99999' is not a valid port number.")},
        {QStringLiteral("Provider=PostgreSQL;Server=h;connect_timeout=1 host=evil;Initial Catalog=cfg"),
         QStringLiteral("Invalid value '1 host=evil' for connect_timeout.")},
    };
    for (const auto &c : cases) {
        try {
            ConnectionString::interpret(c.text);
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.message(), c.message) << c.text.toStdString();
        }
    }
}

// PostgreSQL strings check logins and SQLite strings do not. An empty string or one with an
// unknown Provider answers false.
TEST(ConnectionStringTest, ServersCheckLoginsAndEveryStringSaysWhereItLeads)
{
    QTemporaryDir folder;
    const struct
    {
        QString text;
        bool checksLogins;
        QString location;
    } cases[] = {
        {QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=cfg").arg(folder.path()), false,
         QStringLiteral("SQLite, data in %1").arg(folder.path())},
        {QStringLiteral("provider = postgresql ;Server=db.example;Database=suite;Initial Catalog=cfg"), true,
         QStringLiteral("PostgreSQL database suite on db.example")},
        // Asked of a string that could not be interpreted: by its Provider alone.
        {QStringLiteral("Provider=PostgreSQL;Port=none"), true, QString()},
        {QStringLiteral("Provider=SQLOLEDB.1;Data Source=x"), false, QString()},
        {QString(), false, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ConnectionString::checksLogins(c.text), c.checksLogins) << c.text.toStdString();
        // location is only asked of strings with an expected location, because interpret throws
        // for the others.
        if (!c.location.isEmpty()) {
            EXPECT_EQ(ConnectionString::interpret(c.text).location(), c.location) << c.text.toStdString();
        }
    }
}
