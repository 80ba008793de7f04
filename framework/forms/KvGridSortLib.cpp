/*
 * Hooks a grid's title header to a sorter that rewrites its dataset's ORDER BY and requeries it.
 * The constructor records the sorter in a grid property and displaces any earlier sorter. It then
 * routes title clicks to GridTitleButtonClick and title images to GridCalcTitleImage. SetSortOrder
 * checks the column, builds the expression from AltSortDefs or the field, makes character casts
 * case-blind, merges the secondary fields and reverses the order for descending. If the requery
 * fails, it restores the saved state and the old ORDER BY. detachFromGrid removes the header hooks
 * only while the grid still names this sorter.
 */
#include "framework/forms/KvGridSortLib.h"

#include "framework/data/KvDBLib.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/MessageBoxes.h"

#include <QRegularExpression>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the arrow icons are registered from this
// global-scope function.
static void initGridSortResources()
{
    Q_INIT_RESOURCE(KvGridSortLib);
}

namespace {

// The grid property that names the sorter serving it.
const char *const kSorterProperty = "tamorixGridSorter";

// The dataset's controls are told nothing while it lives; enabled again also on error.
class ControlsDisabled
{
public:
    // A null dataset makes both the constructor and the destructor do nothing.
    explicit ControlsDisabled(Dataset *dataSet)
        : m_dataSet(dataSet)
    {
        if (m_dataSet)
            m_dataSet->disableControls();
    }
    ~ControlsDisabled()
    {
        if (m_dataSet)
            m_dataSet->enableControls();
    }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    Dataset *m_dataSet;
};

QPixmap loadIcon(const QString &name)
{
    QPixmap icon(QStringLiteral(":/gridsort/") + name);
    // The check runs only in debug builds; in a release build a missing resource gives a null
    // pixmap.
    Q_ASSERT(!icon.isNull());
    return icon;
}

} // namespace

TKvGridSorter::TKvGridSorter(QObject *AOwner, DbGrid *AGrid)
    : QObject(AOwner)
    , FGrid(AGrid)
{
    Q_ASSERT(AGrid);
    initGridSortResources();
    // Index 0 is the ascending arrow and index 1 the descending one, and the two index fields
    // below must match this order.
    ilTitleImages = {loadIcon(QStringLiteral("SORT_ASCENDING")), loadIcon(QStringLiteral("SORT_DESCENDING"))};
    iSortAscendingIndex = 0;
    iSortDescendingIndex = 1;

    // FDataSet stays null when the model is not a DatasetModel; SetSortOrder then throws "Field
    // not found." unless AltSortDefs defines the column.
    if (const auto *model = qobject_cast<DatasetModel *>(AGrid->model()))
        FDataSet = model->dataset();

    // One sorter per grid: the previous sorter loses its click connection and its grid pointer
    // before this one takes the property.
    if (auto *previous = qobject_cast<TKvGridSorter *>(AGrid->property(kSorterProperty).value<QObject *>()))
        previous->detachFromGrid();
    AGrid->setProperty(kSorterProperty, QVariant::fromValue<QObject *>(this));
    TitleHeader *titles = AGrid->titleHeader();
    titles->setSectionsClickable(true);
    titles->setTitleImages(ilTitleImages);
    titles->setTitleImageHandler([this](int column) { return GridCalcTitleImage(columnFieldName(column)); });
    m_titleClicks = connect(AGrid, &DbGrid::titleClicked, this, [this](int column) {
        guarded([&] {
            const QString fieldName = columnFieldName(column);
            if (!fieldName.isEmpty())
                GridTitleButtonClick(fieldName);
        });
    });
}

TKvGridSorter::~TKvGridSorter()
{
    detachFromGrid();
}

void TKvGridSorter::GridTitleButtonClick(const QString &AFieldName)
{
    if (FBeforeSort)
        FBeforeSort(this);
    try {
        // The names are compared without case, so with NAME sorted ascending, a click on Name
        // sorts it descending.
        if (AFieldName.compare(FSortFieldName, Qt::CaseInsensitive) == 0)
            SetSortOrder(AFieldName, !FSortDescending);
        else
            SetSortOrder(AFieldName, false);
    } catch (const EGridSorterError &) {
        MessageBoxes::information(nullptr, QStringLiteral("Information"),
                                  QStringLiteral("This column cannot be sorted."));
    }
}

int TKvGridSorter::GridCalcTitleImage(const QString &AFieldName) const
{
    // Without the isEmpty test, a column with no field would match the empty FSortFieldName before
    // any sort and show an arrow.
    if (AFieldName.isEmpty() || AFieldName.compare(FSortFieldName, Qt::CaseInsensitive) != 0)
        return -1;
    return FSortDescending ? iSortDescendingIndex : iSortAscendingIndex;
}

void TKvGridSorter::SetSortOrder(const QString &ASortFieldName, bool ASortDescending)
{
    // A definition in AltSortDefs takes precedence and needs no matching field; only without one
    // must the field exist, be a data field and not be a memo.
    const Field *field = FDataSet ? FDataSet->findField(ASortFieldName) : nullptr;
    QString definition;
    const bool hasDefinition = findAltSortDef(ASortFieldName, definition);
    if (!hasDefinition) {
        if (field && field->dataType() == DataType::Memo)
            throw EGridSorterError(QStringLiteral("Field cannot be sorted."));
        if (!field || !field->isData())
            throw EGridSorterError(QStringLiteral("Field not found."));
    }

    // The state is saved before any member changes so that a failed requery can put everything
    // back.
    const SortState saved = state();
    FSortFieldName = ASortFieldName;
    FSortDescending = ASortDescending;
    QString expression;
    // The ']' is searched for only after the '['; without a closed pair, the whole definition is
    // the expression.
    const qsizetype labelStart = definition.indexOf(u'[');
    const qsizetype labelEnd = labelStart >= 0 ? definition.indexOf(u']', labelStart + 1) : -1;
    if (!hasDefinition) {
        FSortFieldDisplayLabel = field->displayLabel();
        expression = ASortFieldName;
    } else if (labelEnd > labelStart) {
        // Example: "LASTNAME, FIRSTNAME [Name]" gives the label "Name" and the expression
        // "LASTNAME, FIRSTNAME ".
        FSortFieldDisplayLabel = definition.mid(labelStart + 1, labelEnd - labelStart - 1);
        expression = definition.left(labelStart) + definition.mid(labelEnd + 1);
    } else {
        FSortFieldDisplayLabel = field ? field->displayLabel() : ASortFieldName;
        expression = definition;
    }
    // Case-blind rendering runs before the merge, so only the column's own items are rewritten,
    // not the secondary fields.
    expression = renderedForEngine(expression);
    if (!FSecondarySortFields.trimmed().isEmpty())
        expression = MergeOrderBy(expression, FSecondarySortFields);
    // Reversing after the merge makes the tie-breakers reverse as well.
    if (ASortDescending)
        expression = ToggleOrderBy(expression);
    FSortExpression = expression;

    // The dataset's ORDER BY is captured here so that it can be reset if the requery throws.
    const QString previousOrder = FDataSet ? FDataSet->sql().orderBy() : QString();
    try {
        requery(expression);
    } catch (...) {
        // The arrow and the caption must not claim an order the list does not have.
        restore(saved);
        if (FDataSet)
            FDataSet->sql().setOrderBy(previousOrder);
        throw;
    }
    // Repaints the header so that the arrow appears on the new column.
    if (FGrid)
        FGrid->titleHeader()->viewport()->update();
    if (FAfterSort)
        FAfterSort(this);
}

TKvGridSorter::SortState TKvGridSorter::state() const
{
    return {FSortDescending, FSortFieldName, FSortFieldDisplayLabel, FSortExpression};
}

void TKvGridSorter::restore(const SortState &saved)
{
    FSortDescending = saved.descending;
    FSortFieldName = saved.fieldName;
    FSortFieldDisplayLabel = saved.displayLabel;
    FSortExpression = saved.expression;
}

bool TKvGridSorter::findAltSortDef(const QString &fieldName, QString &definition) const
{
    // The first matching line wins; a line that starts with '=' never matches because equals must
    // be above 0.
    for (const QString &line : FAltSortDefs) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed().compare(fieldName, Qt::CaseInsensitive) == 0) {
            definition = line.mid(equals + 1);
            return true;
        }
    }
    return false;
}

QString TKvGridSorter::renderedForEngine(const QString &expression) const
{
    const SqlConnection *connection = FDataSet ? FDataSet->connection() : nullptr;
    if (!connection)
        return expression;
    // Matches one whole item such as "CAST(NAME AS VARCHAR(40)) DESC": group 1 is the cast, and
    // group 2 is the optional direction, kept as written.
    static const QRegularExpression characterCast(
        QStringLiteral(
            R"(^(CAST\s*\(.+\s+AS\s+(?:N?VARCHAR|N?CHAR|CHARACTER(?:\s+VARYING)?|TEXT)\s*(?:\(\s*\d+\s*\))?\s*\))(\s+(?:ASC|DESC))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList items = OrderByItems(expression);
    bool changed = false;
    for (QString &item : items) {
        const QRegularExpressionMatch cast = characterCast.match(item);
        if (!cast.hasMatch())
            continue;
        item = connection->dialect().caseBlindSortKey(cast.captured(1)) + cast.captured(2);
        changed = true;
    }
    // When no item changed, the original text comes back untouched; otherwise the items are
    // rejoined with commas.
    return changed ? items.join(u',') : expression;
}

QString TKvGridSorter::columnFieldName(int column) const
{
    const auto *model = FGrid ? qobject_cast<DatasetModel *>(FGrid->model()) : nullptr;
    const Field *field = model ? model->fieldAt(column) : nullptr;
    return field ? field->name() : QString();
}

void TKvGridSorter::requery(const QString &expression)
{
    // The guard re-enables the controls when it leaves scope, whether the query succeeds or
    // throws.
    const ControlsDisabled disabled(FDataSet);
    SetOrderByOnQueries({FDataSet.data()}, expression);
}

void TKvGridSorter::detachFromGrid()
{
    // Disconnects first so that no click reaches a sorter that has let go of the grid.
    disconnect(m_titleClicks);
    if (!FGrid)
        return;
    // A newer sorter may own the grid now, and its hooks and property are left alone.
    if (FGrid->property(kSorterProperty).value<QObject *>() == this) {
        FGrid->titleHeader()->setTitleImageHandler({});
        FGrid->titleHeader()->setTitleImages({});
        FGrid->setProperty(kSorterProperty, QVariant());
    }
    // With FGrid cleared, a later detach, such as the destructor's after a replacement, returns
    // early.
    FGrid = nullptr;
}
