#pragma once

#include "platform/dataset/Dataset.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DbGrid.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class TKvGridSorter;

// A column that cannot be sorted.
class EGridSorterError : public Exception
{
public:
    using Exception::Exception;
};

using TKvGridSorterEvent = std::function<void(TKvGridSorter *AGridSorter)>;

// Makes a grid sortable by clicks on its column titles. The sort runs on the server: the
// grid's query gets a new ORDER BY and is requeried, so the order holds for every row the
// query returns. The sorted column shows an arrow; a second click reverses the order.
//
// A column may sort by another expression than its own field: AltSortDefs holds lines
// "FieldName=expression", where the expression may name several columns and carry one label
// in square brackets ("LASTNAME, FIRSTNAME [Name]") that becomes SortFieldDisplayLabel.
// SecondarySortFields ("FileName, DateAdded, UniqueKey") break ties and are reversed with the
// rest of the order. A cast to a character type sorts without regard to case on every engine.
//
// The sorter takes over the grid's title clicks and title images; a grid serves one sorter
// (a newer one on the same grid replaces the older).
class TKvGridSorter : public QObject
{
    Q_OBJECT

public:
    TKvGridSorter(QObject *AOwner, DbGrid *AGrid);
    ~TKvGridSorter() override;

    // Sorts by a column: by its definition in AltSortDefs, else by its field, which must be a
    // data field that is no memo (EGridSorterError "Field cannot be sorted." / "Field not
    // found.", nothing changed). An order equal to the current one runs no query. When the
    // requery fails, the sorter's state is what it was before and the error propagates.
    void SetSortOrder(const QString &ASortFieldName, bool ASortDescending);

    Dataset *DataSet() const { return FDataSet; }
    bool SortDescending() const { return FSortDescending; }
    QString SortFieldName() const { return FSortFieldName; }
    QString SortFieldDisplayLabel() const { return FSortFieldDisplayLabel; }
    QString SortExpression() const { return FSortExpression; }
    QStringList &AltSortDefs() { return FAltSortDefs; }
    const QStringList &AltSortDefs() const { return FAltSortDefs; }
    void SetAltSortDefs(const QStringList &value) { FAltSortDefs = value; }
    QString SecondarySortFields() const { return FSecondarySortFields; }
    void SetSecondarySortFields(const QString &value) { FSecondarySortFields = value; }
    void SetBeforeSort(TKvGridSorterEvent value) { FBeforeSort = std::move(value); }
    void SetAfterSort(TKvGridSorterEvent value) { FAfterSort = std::move(value); }

    // The arrow icons and their indexes in the list.
    const QList<QPixmap> &TitleImages() const { return ilTitleImages; }
    int SortAscendingIndex() const { return iSortAscendingIndex; }
    int SortDescendingIndex() const { return iSortDescendingIndex; }

    // The grid's title-button click: the sorted column reverses its order, another column
    // starts ascending; a column that cannot be sorted gets "This column cannot be sorted."
    // and the order stays. Other errors propagate.
    void GridTitleButtonClick(const QString &AFieldName);
    // The image index of a column's title: the arrow of the sorted column, -1 for the others.
    int GridCalcTitleImage(const QString &AFieldName) const;

private:
    struct SortState
    {
        bool descending = false;
        QString fieldName;
        QString displayLabel;
        QString expression;
    };

    SortState state() const;
    void restore(const SortState &saved);
    // The definition of a column in AltSortDefs; false when it has none.
    bool findAltSortDef(const QString &fieldName, QString &definition) const;
    // The ORDER BY text for the engine: character casts sort without regard to case.
    QString renderedForEngine(const QString &expression) const;
    QString columnFieldName(int column) const;
    void requery(const QString &expression);
    void detachFromGrid();

    QList<QPixmap> ilTitleImages;
    int iSortAscendingIndex = -1;
    int iSortDescendingIndex = -1;
    QPointer<Dataset> FDataSet;
    QPointer<DbGrid> FGrid;
    bool FSortDescending = false;
    QString FSortFieldName;
    QString FSortFieldDisplayLabel;
    QString FSortExpression;
    TKvGridSorterEvent FBeforeSort;
    TKvGridSorterEvent FAfterSort;
    QStringList FAltSortDefs;
    QString FSecondarySortFields;
    QMetaObject::Connection m_titleClicks;
};
