// What a change that ran away and did not get done tells the user.
#include "phonedb/AwayChange.h"

#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabaseStoreMessages.h"

#include <gtest/gtest.h>

namespace {

using Failure = PhoneBookStore::Failure;
using AwayChange::Outcome;

TEST(AwayChange, EachWayAChangeEndsUndoneHasItsFailureAndMessage)
{
    // Used only to fill in the Unreachable message, so two cases expect it in their text.
    const QString where = QStringLiteral("duvcid@servidor:5432/agenda");
    struct Case {
        const char *why;
        Outcome outcome;
        bool reached, lost, rowExists;
        QString sqlState;
        Failure failure;
        QString message;
    };
    // A Refused outcome is sorted by whether the row still exists. A Failed one is sorted by
    // reached, lost and the SQL state: no connection or a lost one gives Unreachable, and the rest
    // give Storage.
    const Case cases[] = {
        {"row changed", Outcome::Refused, true, false, true, {}, Failure::ChangedElsewhere,
            DatabaseStoreMessages::ChangedElsewhere},
        {"row deleted", Outcome::Refused, true, false, false, {}, Failure::DeletedElsewhere,
            DatabaseStoreMessages::DeletedElsewhere},
        {"never connected", Outcome::Failed, false, false, false, {}, Failure::Unreachable,
            DatabaseStoreMessages::Unreachable.arg(where)},
        {"connection lost", Outcome::Failed, true, true, false, QStringLiteral("57P01"), Failure::Unreachable,
            DatabaseStoreMessages::Unreachable.arg(where)},
        {"lock timeout", Outcome::Failed, true, false, false, QStringLiteral("55P03"), Failure::Storage,
            DatabaseStoreMessages::HeldElsewhere.arg(DatabaseConnection::LockTimeoutSeconds)},
        {"statement timeout", Outcome::Failed, true, false, false, QStringLiteral("57014"), Failure::Storage,
            DatabaseStoreMessages::HeldElsewhere.arg(DatabaseConnection::LockTimeoutSeconds)},
        {"other refusal", Outcome::Failed, true, false, false, QStringLiteral("23514"), Failure::Storage,
            DatabaseStoreMessages::ServerRefused.arg(QStringLiteral("violates check"))},
    };
    for (const Case &c : cases) {
        AwayChange::Result result;
        result.outcome = c.outcome;
        result.reached = c.reached;
        result.lost = c.lost;
        result.rowExists = c.rowExists;
        result.sqlState = c.sqlState;
        // Every case gets the same server text; of these cases, only the last expects it in its
        // message.
        result.serverError = QStringLiteral("violates check");
        const AwayChange::Verdict verdict = AwayChange::verdictOf(result, where);
        EXPECT_EQ(verdict.failure, c.failure) << c.why;
        EXPECT_EQ(verdict.message, c.message) << c.why;
    }
}

} // namespace
