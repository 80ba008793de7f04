/*
 * Checks a typed address against the CADGEO table through the master configuration's shared
 * qryCADGEO query. ValidateGeoAddressXY pads the house number, then GeoValidation::run picks one
 * lookup from what is filled in: a street address when there is a house number, cross streets when
 * the street holds a slash, otherwise a place. Matches are shown in TfrmGeoValidation's grid or
 * list. pick and cancel set the form's validated flag, and the chosen row is copied into the
 * GeoAddress. A wait cursor covers the SQL and is dropped before any box or pick list, and the
 * query's text is set back to every CADGEO row on exit.
 */
#include "framework/reference/fmGeoValidation.h"

#include "framework/app/ApplicationForms.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <memory>

// ---- TfrmGeoValidation

TfrmGeoValidation::TfrmGeoValidation(QWidget *parent)
    : TNoxThemeForm(parent)
{
    setupUi(this);
    // No border icons; the client area of the pick lists.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The fixed size adds a 5-pixel margin on each side, giving 757 by 260.
    setFixedSize(747 + 2 * 5, 250 + 2 * 5);
    // The filters send key presses to DBGridSTREETKeyPress and LstBxXSTREETSKeyPress before the
    // widgets handle them, so Return or Enter picks and Escape cancels on either list.
    DBGridSTREET->installEventFilter(this);
    LstBxXSTREETS->installEventFilter(this);
    connect(DBGridSTREET, &QAbstractItemView::doubleClicked, this, &TfrmGeoValidation::DBGridSTREETDblClick);
    connect(LstBxXSTREETS, &QListWidget::itemDoubleClicked, this, &TfrmGeoValidation::LstBxXSTREETSDblClick);
}

TfrmGeoValidation::~TfrmGeoValidation() = default;

// Only the listed fields are shown, in list order, with their titles. A field the model lacks is
// skipped, and position advances only on a match, so the shown columns stay packed at the left.
void TfrmGeoValidation::ShowGrid(DatasetModel *model, const QList<GridColumn> &columns, const QString &caption)
{
    DBGridSTREET->setDatasetModel(model);
    QHeaderView *header = DBGridSTREET->horizontalHeader();
    // Every column is hidden first, so fields of SELECT * that are not in columns never appear.
    for (int column = 0; column < model->columnCount(); ++column)
        DBGridSTREET->setColumnHidden(column, true);
    int position = 0;
    for (const GridColumn &entry : columns) {
        for (int column = 0; column < model->columnCount(); ++column) {
            // Only the first model column whose field has the entry's name is used, because of the
            // break below.
            if (!model->fieldAt(column)->hasName(entry.fieldName))
                continue;
            model->setHeaderData(column, Qt::Horizontal, entry.title);
            DBGridSTREET->setColumnHidden(column, false);
            DBGridSTREET->resizeColumnToContents(column);
            // The whole title shows, however narrow the values.
            const int titleWidth =
                header->fontMetrics().horizontalAdvance(entry.title) + 2 * header->fontMetrics().averageCharWidth();
            DBGridSTREET->setColumnWidth(column, qMax(DBGridSTREET->columnWidth(column), titleWidth));
            // The column moves to the next visual slot. For example, STREET at logical column 5
            // becomes visual 0, and the next match becomes visual 1.
            header->moveSection(header->visualIndex(column), position++);
            break;
        }
    }
    // The query's current row stays highlighted. With no current row (-1), nothing is selected.
    if (model->currentRow() >= 0)
        DBGridSTREET->selectRow(model->currentRow());
    setWindowTitle(caption);
    DBGridSTREET->setEnabled(true);
    DBGridSTREET->setVisible(true);
    // Focus goes to the grid so its key filter receives Return, Enter and Escape at once.
    DBGridSTREET->setFocus();
}

// The lines keep the order of the caller's entries, because the picked row index is later used to
// index that same list.
void TfrmGeoValidation::ShowCrossStreets(const QStringList &lines, const QString &caption)
{
    LstBxXSTREETS->clear();
    LstBxXSTREETS->addItems(lines);
    setWindowTitle(caption);
    LstBxXSTREETS->setEnabled(true);
    LstBxXSTREETS->setVisible(true);
    LstBxXSTREETS->setFocus();
}

// Called after each pick so the next ShowGrid or ShowCrossStreets starts from hidden, empty lists.
void TfrmGeoValidation::HidePickLists()
{
    DBGridSTREET->setVisible(false);
    DBGridSTREET->setEnabled(false);
    LstBxXSTREETS->clear();
    LstBxXSTREETS->setVisible(false);
    LstBxXSTREETS->setEnabled(false);
}

void TfrmGeoValidation::DBGridSTREETDblClick()
{
    pick();
}

// Returns true when the key was handled, which makes eventFilter consume the event.
bool TfrmGeoValidation::DBGridSTREETKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        pick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return false;
}

void TfrmGeoValidation::LstBxXSTREETSDblClick()
{
    pickCrossStreet();
}

bool TfrmGeoValidation::LstBxXSTREETSKeyPress(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        pickCrossStreet();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return false;
}

// Only key presses on the two pick lists are handled here. Other keys, and every other event, go
// to the base form.
bool TfrmGeoValidation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == DBGridSTREET && DBGridSTREETKeyPress(key))
            return true;
        if (watched == LstBxXSTREETS && LstBxXSTREETSKeyPress(key))
            return true;
    }
    return TNoxThemeForm::eventFilter(watched, event);
}

void TfrmGeoValidation::pick()
{
    // The flag is set before accept ends the modal loop, so Validated() can be read after exec or
    // the pick runner returns.
    FValidated = true;
    accept();
}

void TfrmGeoValidation::cancel()
{
    FValidated = false;
    reject();
}

// Without a selected entry nothing happens.
void TfrmGeoValidation::pickCrossStreet()
{
    const QList<QListWidgetItem *> selected = LstBxXSTREETS->selectedItems();
    if (selected.isEmpty())
        return;
    // The index of the first selected row becomes the pick read through PickedCrossStreet.
    FPickedCrossStreet = LstBxXSTREETS->row(selected.first());
    pick();
}

// ---- FormatHouseNumber

QString FormatHouseNumber(const QString &text)
{
    // Empty text is treated as "0", so it becomes all blanks.
    const QString number = text.isEmpty() ? QStringLiteral("0") : text;
    bool hasNumber = true;
    try {
        // When DigitsToInt yields zero, the result is HouseNumberWidth blanks. Any other value is
        // right-justified to that width.
        hasNumber = DigitsToInt(number) != 0;
    } catch (const EConvertError &) {
        // More digits than an integer holds: a number all the same.
    }
    return hasNumber ? RightJustify(number, GeoAddress::HouseNumberWidth) : QString(GeoAddress::HouseNumberWidth, u' ');
}

// ---- the validation

namespace {

const QString kStreetCaption = QStringLiteral("SELECT STREET ADDRESS (Press [ESCAPE] to Cancel)");
const QString kCrossStreetCaption = QStringLiteral("SELECT CROSS STREETS (Press [ESCAPE] to Cancel)");
const QString kPlaceCaption = QStringLiteral("SELECT PLACE / LANDMARK (Press [ESCAPE] to Cancel)");
// The text qryCADGEO is given back after every validation.
const QString kAllRows = QStringLiteral("SELECT * FROM CADGEO");
// The cap covers both collectCrossStreets passes together, not each pass.
constexpr int kMaxCrossStreets = 50;

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

void warn(const QString &text)
{
    MessageBoxes::warning(nullptr, QCoreApplication::applicationName(), text);
}

// The SQL-wait cursor for the length of a call; reset early before a box or a pick list.
class SqlWaitCursor
{
public:
    // Override cursors stack, so each set needs exactly one restore. m_set ensures that happens
    // once whether reset is called early, in the destructor, or both.
    SqlWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SqlWaitCursor() { reset(); }
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;
    void reset()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
        m_set = false;
    }

private:
    bool m_set = true;
};

// clearAll blanks these ten areas too, but the final trim in ValidateGeoAddressXY covers only
// textsOf, so areas keep their AreaWidth padding.
QList<QString *> areasOf(GeoAddress &address)
{
    return {&address.emsSub3,  &address.emsSub2, &address.emsSub1, &address.fireSub3, &address.fireSub2,
            &address.fireSub1, &address.lawSub3, &address.lawSub2, &address.lawSub1,  &address.primaryArea};
}

QList<QString *> textsOf(GeoAddress &address)
{
    return {&address.houseNumber, &address.direction, &address.street,    &address.mapX,
            &address.mapY,        &address.dir5,      &address.dir4,      &address.dir3,
            &address.dir2,        &address.dir1,      &address.placeName, &address.zip,
            &address.state,       &address.city,      &address.apartment, &address.crossStreets};
}

// "A / B" when both are set, else whichever is, else one space; at most 40 characters.
QString crossStreetsText(const QString &cross1, const QString &cross2)
{
    const QString first = cross1.trimmed();
    const QString second = cross2.trimmed();
    // Example: " MAIN " and "OAK" give "MAIN / OAK", while " MAIN " and "" give "MAIN".
    QString text = !first.isEmpty() && !second.isEmpty() ? first + QStringLiteral(" / ") + second
                   : first.isEmpty()                     ? second
                                                         : first;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    // The joined text is cut to CrossStreetsMaxLength.
    return text.left(GeoAddress::CrossStreetsMaxLength);
}

// The values of the current CADGEO row; the areas right-justified in four characters.
GeoAddress rowValues(const Dataset &row)
{
    const auto text = [&row](const char *column) {
        return row.fieldByName(QLatin1String(column)).asString().trimmed();
    };
    // Area codes are trimmed, then right-justified to AreaWidth.
    const auto area = [&text](const char *column) { return RightJustify(text(column), GeoAddress::AreaWidth); };
    // houseNumber and apartment are not set here; each caller fills them in.
    GeoAddress values;
    values.direction = text("DIRECTION");
    values.street = text("STREET");
    values.mapX = text("MAP_X");
    values.mapY = text("MAP_Y");
    values.dir5 = text("DIR5");
    values.dir4 = text("DIR4");
    values.dir3 = text("DIR3");
    values.dir2 = text("DIR2");
    values.dir1 = text("DIR1");
    values.emsSub3 = area("GEO_EMS_SUB3");
    values.emsSub2 = area("GEO_EMS_SUB2");
    values.emsSub1 = area("GEO_EMS_SUB1");
    values.fireSub3 = area("GEO_FIRE_SUB3");
    values.fireSub2 = area("GEO_FIRE_SUB2");
    values.fireSub1 = area("GEO_FIRE_SUB1");
    values.lawSub3 = area("GEO_LAW_SUB3");
    values.lawSub2 = area("GEO_LAW_SUB2");
    values.lawSub1 = area("GEO_LAW_SUB1");
    values.primaryArea = area("GEO_PRIMARY_AREA");
    values.placeName = text("PLACENAME");
    values.zip = text("ZIP");
    values.state = text("STATE");
    values.city = text("CITY");
    // The two cross columns are joined into one text.
    values.crossStreets = crossStreetsText(text("CROSS1"), text("CROSS2"));
    return values;
}

// One entry of the cross-street list: the line shown and the values a pick takes.
struct CrossStreetEntry
{
    QString line;
    GeoAddress values;
};

// A LIKE pattern bound as a value: typed "%" and "_" stay wildcards, a backslash is itself.
QString likePattern(const QString &prefix)
{
    // Backslashes are doubled because every LIKE here declares backslash as its escape character.
    // "MAIN" gives "MAIN%", and "A\B" gives "A\\B%", a prefix match.
    QString pattern = prefix;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return pattern + QLatin1Char('%');
}

// One call of ValidateGeoAddressXY.
class GeoValidation
{
public:
    // The cursor belongs to the caller, so resetting it here still holds when the caller shows an
    // error box.
    GeoValidation(GeoAddress &address, TdtmMastCfg &mastCfg, TfrmGeoValidation &form, const GeoPickRunner &pick,
                  SqlWaitCursor &cursor)
        : m_address(address)
        , m_mastCfg(mastCfg)
        , m_query(*mastCfg.qryCADGEO)
        , m_form(form)
        , m_pick(pick)
        , m_cursor(cursor)
    {
    }

    bool run()
    {
        const QString street = m_address.street.trimmed();
        // A street ending in "=" is taken as typed: no lookup, and the address is unchanged.
        if (RightChars(street, 1) == QLatin1String("="))
            return true;
        const bool noHouseNumber = isBlank(m_address.houseNumber);
        const bool noStreet = isBlank(m_address.street);
        // With nothing typed, every field is blanked and validation counts as passed.
        if (noHouseNumber && noStreet) {
            clearAll();
            return true;
        }
        if (!noHouseNumber && !noStreet)
            return lookUpStreetAddress();
        // A street holding "/" or "\" (with no house number) is read as two cross streets.
        if (street.contains(QLatin1Char('/')) || street.contains(QLatin1Char('\\')))
            return lookUpCrossStreets();
        if (!noStreet)
            return lookUpPlace();
        // A house number with no street cannot be looked up: false, with the address unchanged.
        return false;
    }

private:
    const SqlDialect &dialect()
    {
        // The connection is opened first so the dialect is known. The SQL below is built from it
        // for case-blind LIKE, equality and sort keys.
        m_mastCfg.dbCAD->Connect();
        return m_mastCfg.dbCAD->connection().dialect();
    }

    // Parameters are bound by name after the text is set, so every name in values must appear in
    // sql.
    void openQuery(const QString &sql, const QList<std::pair<QString, QVariant>> &values)
    {
        m_query.setSql(sql);
        for (const auto &[name, value] : values)
            m_query.parameter(name).setValue(value);
        m_query.open();
    }

    bool lookUpStreetAddress()
    {
        const int number = DigitsToInt(m_address.houseNumber);
        const QString street = m_address.street.trimmed();
        const QString direction = m_address.direction.trimmed();
        const SqlDialect &sql = dialect();
        QString text =
            QStringLiteral("SELECT * FROM CADGEO WHERE %1 ESCAPE %2 AND (ODD_EVEN = :Side OR ODD_EVEN = 'A') "
                           "AND RANGE_FROM <= :HouseNumber AND RANGE_TO >= :HouseNumber")
                .arg(sql.caseBlindLike(QStringLiteral("STREET"), QStringLiteral(":Street")),
                     sql.quoteString(QStringLiteral("\\")));
        QList<std::pair<QString, QVariant>> parameters = {
            {QStringLiteral("Street"), likePattern(street)},
            {QStringLiteral("Side"), number % 2 > 0 ? QStringLiteral("O") : QStringLiteral("E")},
            {QStringLiteral("HouseNumber"), number}};
        // Direction narrows the search only when it was typed.
        if (!direction.isEmpty()) {
            text += QStringLiteral(" AND DIRECTION = :Direction");
            parameters.append({QStringLiteral("Direction"), direction});
        }
        openQuery(text
                      + QStringLiteral(" ORDER BY STREET, %1, RANGE_FROM")
                            .arg(sql.caseBlindSortKey(QStringLiteral("COALESCE(DIRECTION, '')"))),
                  parameters);
        if (m_query.isEmpty()) {
            // The wait cursor is dropped before the message box. The address is left as typed.
            m_cursor.reset();
            warn(QStringLiteral("No Matches Found for [%1] [%2]").arg(m_address.houseNumber, street));
            return false;
        }
        const bool picked = pickFromGrid({{QStringLiteral("STREET"), QStringLiteral("Street Name")},
                                          {QStringLiteral("DIRECTION"), QStringLiteral("Dir  ")},
                                          {QStringLiteral("RANGE_FROM"), QStringLiteral("Range From")},
                                          {QStringLiteral("RANGE_TO"), QStringLiteral("Range To")},
                                          {QStringLiteral("ODD_EVEN"), QStringLiteral("O/E")},
                                          {QStringLiteral("CITY"), QStringLiteral("City")},
                                          {QStringLiteral("GEO_PRIMARY_AREA"), GeoPrimaryAreaName},
                                          {QStringLiteral("PLACENAME"), QStringLiteral("Place Name")}},
                                         kStreetCaption);
        // A cancelled pick blanks every field.
        if (!picked) {
            clearAll();
            return false;
        }
        // The picked row's values replace the address, but the typed house number (already padded)
        // and apartment are kept.
        GeoAddress values = rowValues(m_query);
        values.houseNumber = m_address.houseNumber;
        values.apartment = m_address.apartment;
        m_address = values;
        return true;
    }

    bool lookUpCrossStreets()
    {
        QString streets = m_address.street.trimmed();
        // A backslash counts as a slash. "MAIN / OAK" gives "MAIN" and "OAK", and section(1) keeps
        // everything after the first slash, so "A/B/C" gives "B/C" as the second name.
        streets.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString first = streets.section(QLatin1Char('/'), 0, 0).trimmed();
        const QString second = streets.section(QLatin1Char('/'), 1).trimmed();
        QList<CrossStreetEntry> entries;
        collectCrossStreets(first, second, entries);
        // Both orders are searched, since either street may be stored as STREET. The second pass
        // runs only while under the cap.
        if (entries.size() < kMaxCrossStreets)
            collectCrossStreets(second, first, entries);
        if (entries.isEmpty()) {
            m_cursor.reset();
            warn(QStringLiteral("No Cross Street Matches Found for [%1]").arg(streets));
            return false;
        }
        // Exactly 50 entries means the cap was reached. The user is warned, but the list is still
        // shown.
        if (entries.size() == kMaxCrossStreets) {
            m_cursor.reset();
            warn(QStringLiteral("Over 50 Matches for [%1]. You may want to get more specific...").arg(streets));
        }
        QStringList lines;
        for (const CrossStreetEntry &entry : std::as_const(entries))
            lines << entry.line;
        m_form.ShowCrossStreets(lines, kCrossStreetCaption);
        runPick();
        // -1 stands for a cancelled pick, which the check below turns into a cleared address.
        const int picked = m_form.Validated() ? m_form.PickedCrossStreet() : -1;
        m_form.HidePickLists();
        // An out-of-range pick, or an entry with a blank street, is treated like a cancel.
        if (picked < 0 || picked >= entries.size() || isBlank(entries.at(picked).values.street)) {
            clearAll();
            return false;
        }
        GeoAddress values = entries.at(picked).values;
        // An intersection has no house number, direction or apartment. The typed map coordinates
        // are kept rather than taken from the row.
        values.houseNumber = QStringLiteral(" ");
        values.direction = QStringLiteral(" ");
        values.apartment = QStringLiteral(" ");
        values.mapX = m_address.mapX;
        values.mapY = m_address.mapY;
        m_address = values;
        return true;
    }

    // The intersections of streets beginning with the first three characters of street with a
    // cross street (that may be looked up) beginning with cross.
    void collectCrossStreets(const QString &street, const QString &cross, QList<CrossStreetEntry> &entries)
    {
        const SqlDialect &sql = dialect();
        const auto startsWith = [&sql](const QString &column, const QString &length, const QString &value) {
            return sql.caseBlindEquals(sql.leftSubstring(column, length), value);
        };
        // STREET must match on its first three characters, and a cross column on the typed cross's
        // full length. For street "MAIN" and cross "OA", STREET starts with "MAI" and CROSS1 or
        // CROSS2 starts with "OA".
        openQuery(
            QStringLiteral("SELECT * FROM CADGEO WHERE (%1 OR %2) AND (%3) ORDER BY STREET, %4, %5")
                .arg(startsWith(QStringLiteral("CROSS1"), QStringLiteral(":CrossLength"), QStringLiteral(":Cross")),
                     startsWith(QStringLiteral("CROSS2"), QStringLiteral(":CrossLength"), QStringLiteral(":Cross")),
                     startsWith(QStringLiteral("STREET"), QStringLiteral("3"), QStringLiteral(":Street")),
                     sql.caseBlindSortKey(QStringLiteral("COALESCE(CROSS1, '')")),
                     sql.caseBlindSortKey(QStringLiteral("COALESCE(CROSS2, '')"))),
            {{QStringLiteral("CrossLength"), int(cross.size())},
             {QStringLiteral("Cross"), cross},
             {QStringLiteral("Street"), street}});
        // The loop stops at the cap even inside a row's pair of columns.
        for (m_query.first(); !m_query.eof() && entries.size() < kMaxCrossStreets; m_query.next()) {
            for (const char *column : {"CROSS1", "CROSS2"}) {
                const QString crossStreet = m_query.fieldByName(QLatin1String(column)).asString().trimmed();
                const bool lookedUp =
                    m_query.fieldByName(QLatin1String(column) + QStringLiteral("_LOOKUP")).asBoolean();
                // One row can add two entries, one per cross column. Each needs its _LOOKUP flag
                // set and its own text starting with cross, because the SQL matched only one of
                // the two columns.
                if (entries.size() < kMaxCrossStreets && lookedUp
                    && crossStreet.left(cross.size()).compare(cross, Qt::CaseInsensitive) == 0)
                    entries.append(crossStreetEntry(crossStreet));
            }
        }
    }

    CrossStreetEntry crossStreetEntry(const QString &crossStreet) const
    {
        CrossStreetEntry entry;
        entry.values = rowValues(m_query);
        // The matched cross street alone replaces the joined CROSS1/CROSS2 text.
        entry.values.crossStreets = LeftJustify(crossStreet, GeoAddress::CrossStreetsWidth).trimmed();
        // The shown line is the street and cross in 35 characters, then the place in 20, the city
        // in 7 and the primary area in AreaWidth, separated by "|".
        entry.line = LeftJustify(entry.values.street + QStringLiteral(" / ") + entry.values.crossStreets, 35)
                     + QLatin1Char('|') + LeftJustify(entry.values.placeName, 20) + QLatin1Char('|')
                     + LeftJustify(entry.values.city, 7) + QLatin1Char('|')
                     + RightJustify(entry.values.primaryArea, GeoAddress::AreaWidth);
        return entry;
    }

    bool lookUpPlace()
    {
        const QString place = m_address.street.trimmed();
        const SqlDialect &sql = dialect();
        // The city twice, as the place list shows it.
        if (place.size() <= 10) {
            openQuery(QStringLiteral("SELECT CADGEO.*, CITY AS CITY_2 FROM CADGEO WHERE QK_PLACE = :QuickKey"),
                      {{QStringLiteral("QuickKey"), place}});
            if (!m_query.isEmpty()) {
                copyPlace();
                return true;
            }
        }
        // Otherwise PLACENAME is matched as a prefix, and the user picks from the grid.
        openQuery(
            QStringLiteral("SELECT CADGEO.*, CITY AS CITY_2 FROM CADGEO WHERE %1 ESCAPE %2 ORDER BY STREET, PLACENAME")
                .arg(sql.caseBlindLike(QStringLiteral("PLACENAME"), QStringLiteral(":Place")),
                     sql.quoteString(QStringLiteral("\\"))),
            {{QStringLiteral("Place"), likePattern(place)}});
        if (m_query.isEmpty()) {
            m_cursor.reset();
            warn(QStringLiteral("No Place Matches Found for: [%1]").arg(place));
            return false;
        }
        const bool picked = pickFromGrid({{QStringLiteral("PLACENAME"), QStringLiteral("Place Name")},
                                          {QStringLiteral("QK_PLACE"), QStringLiteral("QuickKey")},
                                          {QStringLiteral("RANGE_FROM"), QStringLiteral("StreetNo")},
                                          {QStringLiteral("DIRECTION"), QStringLiteral("Dir  ")},
                                          {QStringLiteral("STREET"), QStringLiteral("Street")},
                                          {QStringLiteral("GEO_PRIMARY_AREA"), GeoPrimaryAreaName},
                                          {QStringLiteral("CITY"), QStringLiteral("City")},
                                          {QStringLiteral("CITY_2"), QStringLiteral("City")}},
                                         kPlaceCaption);
        if (!picked) {
            clearAll();
            return false;
        }
        copyPlace();
        return true;
    }

    void copyPlace()
    {
        GeoAddress values = rowValues(m_query);
        // The place's house number is its RANGE_FROM, padded the same way as a typed number.
        values.houseNumber =
            FormatHouseNumber(QString::number(m_query.fieldByName(QStringLiteral("RANGE_FROM")).asInteger()));
        // Only the typed apartment survives the copy.
        values.apartment = m_address.apartment;
        m_address = values;
    }

    bool pickFromGrid(const QList<TfrmGeoValidation::GridColumn> &columns, const QString &caption)
    {
        // Owned by the form, which goes before the query is given back its usual text.
        m_form.ShowGrid(new DatasetModel(&m_query, &m_form), columns, caption);
        runPick();
        m_form.HidePickLists();
        return m_form.Validated();
    }

    void runPick()
    {
        // The wait cursor is dropped and an arrow is pushed for the pick. The guard pops the arrow
        // on every exit, including an exception from the pick.
        m_cursor.reset();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // A given pick runner takes the place of the modal exec; it must end with the form's pick
        // or cancel for Validated to mean anything.
        if (m_pick)
            m_pick(m_form);
        else
            m_form.exec();
    }

    void clearAll()
    {
        // Every field becomes one space rather than empty. The final trim then empties the texts,
        // while the areas stay blank-padded.
        for (QString *value : textsOf(m_address) + areasOf(m_address))
            *value = QStringLiteral(" ");
    }

    GeoAddress &m_address;
    TdtmMastCfg &m_mastCfg;
    TKvMSQuery &m_query;
    TfrmGeoValidation &m_form;
    const GeoPickRunner &m_pick;
    SqlWaitCursor &m_cursor;
};

} // namespace

bool ValidateGeoAddressXY(GeoAddress &address, TdtmMastCfg *mastCfg, const GeoPickRunner &pick)
{
    SqlWaitCursor cursor;
    // An explicit configuration wins over the global one.
    TdtmMastCfg *configuration = mastCfg ? mastCfg : dtmMastCfg;
    // Padding comes before run, so a zero or empty house number is already blank when run checks
    // it.
    address.houseNumber = FormatHouseNumber(address.houseNumber);
    bool validated = false;
    try {
        if (!configuration)
            throw EDatabaseError(QStringLiteral("the master configuration is not loaded."));
        TKvMSQuery &query = *configuration->qryCADGEO;
        // The guard is declared before the form, so the form, which owns the DatasetModel on the
        // query, is destroyed first. The query text is then reset on every exit, including
        // exceptions.
        const auto restoreQuery = qScopeGuard([&query] { query.setSql(kAllRows); });
        const std::unique_ptr<TfrmGeoValidation> form =
            constructForm<TfrmGeoValidation>(applicationForms().OpeningWindow());
        validated = GeoValidation(address, *configuration, *form, pick, cursor).run();
    } catch (const EDatabaseError &error) {
        cursor.reset();
        warn(QStringLiteral("Address validation is not available: %1").arg(textToShow(error)));
        validated = false;
    }
    // Every text field is trimmed on every path, including the padded house number. Areas keep
    // their padding.
    for (QString *value : textsOf(address))
        *value = value->trimmed();
    return validated;
}

// The typed map coordinates are restored after validation, even where a street-address pick
// replaced them with MAP_X and MAP_Y from CADGEO.
bool ValidateGeoAddress(GeoAddress &address, TdtmMastCfg *mastCfg, const GeoPickRunner &pick)
{
    const QString mapX = address.mapX;
    const QString mapY = address.mapY;
    const bool validated = ValidateGeoAddressXY(address, mastCfg, pick);
    address.mapX = mapX;
    address.mapY = mapY;
    return validated;
}
