#pragma once

#include <QString>
#include <QStringList>

// The names under which a module can present itself. This program sets none of them, so the
// splash and the about box fall back to the program's version record.
class TKvApplicationInfo
{
public:
    QString ReportTypeName() const { return FReportTypeName; }
    void setReportTypeName(const QString &value) { FReportTypeName = value; }
    QString LongName() const { return FLongName; }
    void setLongName(const QString &value) { FLongName = value; }
    QString ShortName() const { return FShortName; }
    void setShortName(const QString &value) { FShortName = value; }
    QString LongGroupName() const { return FLongGroupName; }
    void setLongGroupName(const QString &value) { FLongGroupName = value; }
    QString ReportNumberPrefix() const { return FReportNumberPrefix; }
    void setReportNumberPrefix(const QString &value) { FReportNumberPrefix = value; }
    QString ShortGroupName() const { return FShortGroupName; }
    void setShortGroupName(const QString &value) { FShortGroupName = value; }
    int Variation() const { return FVariation; }
    void setVariation(int value) { FVariation = value; }
    QStringList &ConfigStrings() { return FConfigStrings; }
    const QStringList &ConfigStrings() const { return FConfigStrings; }
    QString HelpFileName() const { return FHelpFileName; }
    void setHelpFileName(const QString &value) { FHelpFileName = value; }

private:
    QString FReportTypeName;
    QString FLongName;
    QString FShortName;
    QString FLongGroupName;
    QString FReportNumberPrefix;
    QString FShortGroupName;
    int FVariation = 0;
    QStringList FConfigStrings;
    QString FHelpFileName;
};

// The one instance; null before the module's initialisation and after its finalisation.
extern TKvApplicationInfo *ApplicationInfo;

void KvApplicationInfoInitialization();
void KvApplicationInfoFinalization();
