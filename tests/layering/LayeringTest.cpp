#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The folders a folder's code must not include, lowest layer first. suite/ builds on the
// platform, so the platform must not reach it either.
struct LayerRule
{
    const char *folder;
    QStringList forbidden;
};

const QList<LayerRule> &layerRules()
{
    static const QList<LayerRule> rules = {
        {"platform", {"framework", "courtprocess", "attachments", "suite"}},
        {"framework", {"courtprocess", "attachments"}},
        {"attachments", {"courtprocess"}},
    };
    return rules;
}

// The top folder an include names: "framework/data/x.h" -> "framework"; a relative include is
// resolved against the including file's folder ("../../framework/x.h" -> "framework").
QString includedTopFolder(const QString &root, const QString &includingFile, const QString &included)
{
    const QString top = included.section(QLatin1Char('/'), 0, 0);
    if (QFileInfo(QDir(root).filePath(top)).isDir() && !included.startsWith(QLatin1String("..")))
        return top;
    const QString resolved = QDir::cleanPath(QFileInfo(includingFile).dir().filePath(included));
    const QString relative = QDir(root).relativeFilePath(resolved);
    if (relative.startsWith(QLatin1String("..")))
        return {};
    return relative.section(QLatin1Char('/'), 0, 0);
}

// Every quoted include of the sources and every custom-widget header of the forms.
QStringList includesOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                                QRegularExpression::MultilineOption);
    static const QRegularExpression uiHeader(QStringLiteral(R"(<header>([^<]+)</header>)"));
    const QRegularExpression &pattern = file.endsWith(QLatin1String(".ui")) ? uiHeader : includeLine;
    QStringList result;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        result << it.next().captured(1).trimmed();
    return result;
}

// "file: include" for every include below root that reaches a folder its layer must not.
QStringList layeringViolations(const QString &root)
{
    QStringList violations;
    for (const LayerRule &rule : layerRules()) {
        const QString folder = QDir(root).filePath(QString::fromLatin1(rule.folder));
        QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            for (const QString &included : includesOf(file)) {
                if (rule.forbidden.contains(includedTopFolder(root, file, included)))
                    violations << QDir(root).relativeFilePath(file) + QStringLiteral(": ") + included;
            }
        }
    }
    return violations;
}

// Engine-specific code outside the layer that keeps it: the engines' client headers (allowed in
// platform/sql and in the suite's server routines, which implement the routines on SQLite) and
// questions about which engine a connection is on, asked by comparing a dialect's or a driver's
// name (allowed in platform/sql only).
struct EngineCodeRule
{
    const char *what;
    QRegularExpression line;
    QStringList allowedFolders;
};

const QList<EngineCodeRule> &engineCodeRules()
{
    static const QList<EngineCodeRule> rules = {
        {"engine client header",
         QRegularExpression(QStringLiteral(
             R"re(^\s*#\s*include\s*[<"]((postgresql|pgsql|libpq)/)?(sqlite3\w*|libpq[-\w]*|pg_\w+|postgres\w*)\.h[>"])re")),
         {QStringLiteral("platform/sql/"), QStringLiteral("suite/routines/")}},
        {"dialect name compared",
         QRegularExpression(QStringLiteral(
             R"re(dialect\w*(\(\))?\s*(\.|->)\s*name\s*\(\s*\)\s*(==|!=|\.\s*compare\b))re"
             R"re(|(==|!=)\s*[\w.>()-]*dialect\w*(\(\))?\s*(\.|->)\s*name\s*\(\s*\))re")),
         {QStringLiteral("platform/sql/")}},
        {"driver name compared",
         QRegularExpression(QStringLiteral(R"re(driverName\s*\(\s*\)\s*(==|!=|\.\s*compare\b))re"
                                           R"re(|(==|!=)\s*[\w.>()-]*driverName\s*\(\s*\)|"QPSQL"|"QSQLITE")re")),
         {QStringLiteral("platform/sql/")}},
    };
    return rules;
}

// "file:line: what: text" for every line of the program's code that a rule forbids outside the
// folders it allows (comment lines aside).
QStringList linesOutsideTheirLayer(const QString &root, const QList<EngineCodeRule> &rules)
{
    QStringList found;
    for (const char *top : {"platform", "framework", "courtprocess", "attachments", "suite"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(top)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(root).relativeFilePath(file);
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (const EngineCodeRule &rule : rules) {
                const auto allowed = [&relative](const QString &folder) { return relative.startsWith(folder); };
                if (std::any_of(rule.allowedFolders.cbegin(), rule.allowedFolders.cend(), allowed))
                    continue;
                for (qsizetype n = 0; n < lines.size(); ++n) {
                    const QString line = lines.at(n).trimmed();
                    if (!line.startsWith(QLatin1String("//")) && line.contains(rule.line))
                        found << QStringLiteral("%1:%2: %3: %4").arg(relative).arg(n + 1).arg(QLatin1String(rule.what), line);
                }
            }
        }
    }
    return found;
}

// Every line of the program's code outside platform/sql that asks which engine a connection is
// on; the code asks the dialect or the connection for what it needs.
QStringList engineQuestions(const QString &root)
{
    static const QList<EngineCodeRule> rules = {
        {"engine asked", QRegularExpression(QStringLiteral(R"(\bisPostgres\s*\(|ConnectionSettings::Engine\b)")),
         {QStringLiteral("platform/sql/")}},
    };
    return linesOutsideTheirLayer(root, rules);
}

// Every line of the program's code that holds engine-specific code outside the folders allowed.
QStringList engineCodeOutsideItsLayer(const QString &root)
{
    return linesOutsideTheirLayer(root, engineCodeRules());
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(LayeringTest, NoFolderIncludesAHigherLayer)
{
    const QString root = QStringLiteral(TAMORIX_SOURCE_DIR);
    ASSERT_TRUE(QFileInfo(QDir(root).filePath(QStringLiteral("platform"))).isDir()) << root.toStdString();
    EXPECT_EQ(layeringViolations(root), QStringList());
}

// The check itself, on a small tree: each planted include must be found, allowed ones not.
TEST(LayeringTest, FindsEveryKindOfUpwardInclude)
{
    const struct
    {
        const char *file;
        const char *text;
        bool violation;
    } cases[] = {
        {"platform/sql/A.cpp", "#include \"framework/data/X.h\"\n", true},
        {"platform/sql/B.h", "  #  include \"suite/SuiteSchema.h\"\n", true},
        {"platform/sql/C.cpp", "#include \"../../courtprocess/main/Y.h\"\n", true},
        {"platform/widgets/D.ui", "<customwidget><header>attachments/frame/Z.h</header></customwidget>", true},
        {"framework/app/E.cpp", "#include \"courtprocess/data/dmTamor.h\"\n", true},
        {"framework/app/F.cpp", "#include \"attachments/store/S.h\"\n", true},
        {"attachments/store/G.cpp", "#include \"courtprocess/main/M.h\"\n", true},
        {"platform/sql/H.cpp", "#include \"platform/dataset/Dataset.h\"\n#include <QString>\n#include \"H.h\"\n",
         false},
        {"framework/app/I.cpp", "#include \"platform/sql/Sql.h\"\n#include \"suite/SuiteSchema.h\"\n", false},
        {"attachments/store/J.cpp", "#include \"framework/data/X.h\"\n", false},
        {"courtprocess/main/K.cpp", "#include \"attachments/store/S.h\"\n", false},
        {"platform/sql/L.cpp", "// #include \"framework/data/X.h\" in a comment line is no include\n", false},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const char *top : {"platform", "framework", "attachments", "courtprocess", "suite"})
            QDir(root.path()).mkpath(QString::fromLatin1(top));
        writeFile(root.filePath(QString::fromLatin1(c.file)), c.text);
        EXPECT_EQ(layeringViolations(root.path()).size(), c.violation ? 1 : 0) << c.file << ": " << c.text;
    }
}

TEST(LayeringTest, OnlyTheSqlLayerAsksWhichEngineItIsOn)
{
    EXPECT_EQ(engineQuestions(QStringLiteral(TAMORIX_SOURCE_DIR)), QStringList());
}

TEST(LayeringTest, FindsEveryEngineQuestion)
{
    const struct
    {
        const char *file;
        const char *text;
        bool question;
    } cases[] = {
        {"platform/dataset/A.cpp", "    if (m_connection->isPostgres())\n", true},
        {"framework/data/B.cpp", "return connection.isPostgres ();\n", true},
        {"suite/C.cpp", "bool isPostgres(const QString &text)\n", true},
        {"courtprocess/main/D.cpp", "if (settings.engine == ConnectionSettings::Engine::SQLite)\n", true},
        {"attachments/store/E.h", "x = y->isPostgres();\n", true},
        {"platform/sql/F.cpp", "if (isPostgres())\n", false},
        {"framework/data/G.cpp", "    // isPostgres() was asked here once\n", false},
        {"framework/data/H.cpp", "if (connection.dialect().hasSessionLocks())\n", false},
        {"suite/I.cpp", "bool isPostgresql = false;\n", false},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        writeFile(root.filePath(QString::fromLatin1(c.file)), c.text);
        EXPECT_EQ(engineQuestions(root.path()).size(), c.question ? 1 : 0) << c.file << ": " << c.text;
    }
}

TEST(LayeringTest, EngineCodeStaysInTheSqlLayer)
{
    EXPECT_EQ(engineCodeOutsideItsLayer(QStringLiteral(TAMORIX_SOURCE_DIR)), QStringList());
}

TEST(LayeringTest, FindsEngineCodeOutsideTheSqlLayer)
{
    const struct
    {
        const char *file;
        const char *text;
        bool found;
    } cases[] = {
        {"framework/search/A.cpp", "#include <sqlite3.h>\n", true},
        {"platform/dataset/B.cpp", "  #  include <libpq-fe.h>\n", true},
        {"suite/C.cpp", "#include \"sqlite3ext.h\"\n", true},
        {"courtprocess/data/D.cpp", "#include <postgresql/libpq-fe.h>\n", true},
        {"attachments/store/E.h", "#include <pg_config.h>\n", true},
        {"platform/report/F.cpp", "#include <postgres_ext.h>\n", true},
        {"suite/G.cpp", "        if (dialect.name() == engine.dialectName)\n", true},
        {"framework/data/H.cpp", "if (connection.dialect().name() != QLatin1String(\"SQLite\"))\n", true},
        {"courtprocess/main/I.cpp", "return QStringLiteral(\"PostgreSQL\") == m_connection->dialect().name();\n", true},
        {"framework/data/J.cpp", "if (m_dialect->name().compare(u\"sqlite\", Qt::CaseInsensitive) == 0)\n", true},
        {"attachments/store/K.cpp", "if (db.driverName() == QLatin1String(\"QPSQL\"))\n", true},
        {"platform/widgets/L.cpp", "const bool lite = QStringLiteral(\"QSQLITE\") == database().driverName();\n", true},
        {"suite/M.cpp", "QSqlDatabase::addDatabase(\"QSQLITE\", name);\n", true},
        {"platform/sql/N.cpp", "#include <sqlite3.h>\nif (driverName() == \"QPSQL\")\n", false},
        {"suite/routines/O.cpp", "#include <sqlite3.h>\n", false},
        {"framework/data/P.cpp", "// #include <sqlite3.h> was here once\n", false},
        {"framework/data/Q.cpp", "if (field.name() == key.name())\n", false},
        {"framework/data/R.cpp", "qWarning(\"%s\", qPrintable(connection.dialect().name()));\n", false},
        {"framework/data/S.cpp", "#include \"platform/sql/SqliteText.h\"\n#include <QSqlDriver>\n", false},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        writeFile(root.filePath(QString::fromLatin1(c.file)), c.text);
        EXPECT_EQ(engineCodeOutsideItsLayer(root.path()).size(), c.found ? 1 : 0) << c.file << ": " << c.text;
    }
}

} // namespace
