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

// The file an include names, relative to root: "framework/data/x.h" as it is; a relative include
// is resolved against the including file's folder ("../../framework/x.h" -> "framework/x.h").
// Empty for a file outside root.
QString includedPath(const QString &root, const QString &includingFile, const QString &included)
{
    const QString top = included.section(QLatin1Char('/'), 0, 0);
    if (QFileInfo(QDir(root).filePath(top)).isDir() && !included.startsWith(QLatin1String("..")))
        return included;
    const QString resolved = QDir::cleanPath(QFileInfo(includingFile).dir().filePath(included));
    const QString relative = QDir(root).relativeFilePath(resolved);
    if (relative.startsWith(QLatin1String("..")))
        return {};
    return relative;
}

// The top folder an include names: "framework/data/x.h" -> "framework".
QString includedTopFolder(const QString &root, const QString &includingFile, const QString &included)
{
    return includedPath(root, includingFile, included).section(QLatin1Char('/'), 0, 0);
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

// The order of the folders inside a top folder, lowest first: a folder's code includes its own
// folder and those before it, never one after it. The files directly in the top folder (the
// program's start-up) stand above all of its folders; a folder missing here is reported.
struct FolderOrder
{
    const char *top;
    QStringList folders;
};

const QList<FolderOrder> &folderOrders()
{
    static const QList<FolderOrder> orders = {
        {"courtprocess", {"data", "reports", "records", "config", "main"}},
        {"platform", {"system", "sql", "dataset", "widgets", "report", "capture", "crash"}},
    };
    return orders;
}

// Where a file below a top folder stands in its order: the index of its folder, the folders'
// count for a file directly in the top folder, -1 for a folder the order does not name.
qsizetype placeInOrder(const FolderOrder &order, const QString &pathInTop)
{
    if (!pathInTop.contains(QLatin1Char('/')))
        return order.folders.size();
    return order.folders.indexOf(pathInTop.section(QLatin1Char('/'), 0, 0));
}

// "file: include" for every include inside a top folder that reaches a folder later in its
// order, and "file: folder not in the order" for a file in a folder the order does not name.
QStringList folderOrderViolations(const QString &root)
{
    QStringList violations;
    for (const FolderOrder &order : folderOrders()) {
        const QString top = QString::fromLatin1(order.top);
        const QString topPrefix = top + QLatin1Char('/');
        QDirIterator it(QDir(root).filePath(top),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(root).relativeFilePath(file);
            const qsizetype place = placeInOrder(order, relative.mid(topPrefix.size()));
            if (place < 0) {
                violations << relative + QStringLiteral(": folder not in the order");
                continue;
            }
            for (const QString &included : includesOf(file)) {
                const QString path = includedPath(root, file, included);
                if (path.startsWith(topPrefix) && placeInOrder(order, path.mid(topPrefix.size())) > place)
                    violations << relative + QStringLiteral(": ") + included;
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
         QRegularExpression(
             QStringLiteral(R"re(dialect\w*(\(\))?\s*(\.|->)\s*name\s*\(\s*\)\s*(==|!=|\.\s*compare\b))re"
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
                        found << QStringLiteral("%1:%2: %3: %4")
                                     .arg(relative)
                                     .arg(n + 1)
                                     .arg(QLatin1String(rule.what), line);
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
        {"engine asked",
         QRegularExpression(QStringLiteral(R"(\bisPostgres\s*\(|ConnectionSettings::Engine\b)")),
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

// What a check finds on a small tree of the top folders holding one planted file.
QStringList findingsOnPlantedTree(QStringList (*check)(const QString &root), const char *file, const char *text)
{
    QTemporaryDir root;
    if (!root.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    for (const char *top : {"platform", "framework", "attachments", "courtprocess", "suite"})
        QDir(root.path()).mkpath(QString::fromLatin1(top));
    writeFile(root.filePath(QString::fromLatin1(file)), text);
    return check(root.path());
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
    for (const auto &c : cases)
        EXPECT_EQ(findingsOnPlantedTree(layeringViolations, c.file, c.text).size(), c.violation ? 1 : 0)
            << c.file << ": " << c.text;
}

TEST(LayeringTest, NoFolderIncludesALaterFolderOfItsOrder)
{
    const QString root = QStringLiteral(TAMORIX_SOURCE_DIR);
    ASSERT_TRUE(QFileInfo(QDir(root).filePath(QStringLiteral("courtprocess/main"))).isDir()) << root.toStdString();
    EXPECT_EQ(folderOrderViolations(root), QStringList());
}

// The check itself, on a small tree: each planted include must be found, allowed ones not.
TEST(LayeringTest, FindsEveryIncludeOfALaterFolder)
{
    const struct
    {
        const char *file;
        const char *text;
        bool violation;
    } cases[] = {
        {"courtprocess/data/A.cpp", "#include \"courtprocess/records/ExecutionFormRules.h\"\n", true},
        {"courtprocess/records/B.h", "#include \"courtprocess/main/TamorMainRights.h\"\n", true},
        {"courtprocess/reports/C.cpp", "#include \"../main/fmTamorMain.h\"\n", true},
        {"courtprocess/config/D.ui", "<customwidget><header>courtprocess/main/M.h</header></customwidget>", true},
        {"courtprocess/main/E.cpp", "#include \"courtprocess/TamorixStartup.h\"\n", true},
        {"courtprocess/elsewhere/F.cpp", "#include \"courtprocess/data/dmTamor.h\"\n", true},
        {"platform/widgets/G.cpp", "#include \"platform/crash/ErrorBox.h\"\n", true},
        {"platform/system/H.cpp", "  #  include \"platform/sql/SqlConnection.h\"\n", true},
        {"platform/dataset/I.cpp", "#include \"../widgets/DbEdit.h\"\n", true},
        {"platform/sql/J.h", "#include \"platform/dataset/Dataset.h\"\n", true},
        {"courtprocess/main/K.cpp",
         "#include \"courtprocess/config/fmTamorConfig.h\"\n#include \"courtprocess/records/fmLevyInfo.h\"\n", false},
        {"courtprocess/records/L.cpp", "#include \"courtprocess/reports/fmTamorReports.h\"\n#include \"L.h\"\n", false},
        {"courtprocess/TamorixStartup.cpp", "#include \"courtprocess/main/fmTamorMain.h\"\n", false},
        {"courtprocess/data/M.cpp", "#include \"platform/crash/ErrorBox.h\"\n#include \"ui_M.h\"\n", false},
        {"platform/crash/N.cpp", "#include \"platform/widgets/MessageBoxes.h\"\n#include \"../system/X.h\"\n", false},
        {"platform/sql/O.cpp", "#include \"platform/system/Exceptions.h\"\n", false},
        {"platform/system/P.cpp", "// #include \"platform/crash/ErrorBox.h\" in a comment line is no include\n", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findingsOnPlantedTree(folderOrderViolations, c.file, c.text).size(), c.violation ? 1 : 0)
            << c.file << ": " << c.text;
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
