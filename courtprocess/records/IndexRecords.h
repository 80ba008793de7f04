#pragma once

#include "courtprocess/records/SubjectBuilders.h"

#include <QString>
#include <optional>

class TdtmMNI;

// What a subject takes from the master indexes, read from the name-index data module's
// datasets into the subject builders' values.

// A person of the name index: the person row, the first alias row in the index's order (the
// newest) and the first address row (the current one, then the newest).
struct IndexPersonRecord
{
    SubjectBuilders::IndexPerson person;
    std::optional<SubjectBuilders::IndexName> alias;
    SubjectBuilders::SubjectAddress address;
};

// The name-index data module a form was given, else the program's; raises when there is neither.
TdtmMNI &NameIndexModule(TdtmMNI *given);

// The number an index link answered, trimmed. A number longer than a subject's MNINO raises
// EDBEditError: cut, it would name someone else.
QString SubjectIndexNumber(const QString &answer);

// The person of that number (tblMNI, tblMNI_AKA and tblMNI_ADD reopened on it and closed again
// however the read ends); EDBEditError when the index has no such person.
IndexPersonRecord ReadIndexPerson(TdtmMNI &mni, const QString &number);
// The business of that number (tblMBI, closed again); EDBEditError when there is none.
SubjectBuilders::IndexBusiness ReadIndexBusiness(TdtmMNI &mni, const QString &number);
