// How the keeper types: what he types into each kind of box, and what the
// box must then hold.

#include "tests/model/actions.h"

#include "tests/model/model_fixture.h"
#include "tests/model/program_view.h"
#include "tests/reliability/hostile_input.h"
#include "tests/support/typing.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace model {

namespace {

const char* const words[] = {
    "Nowa nazwa", "Zażółć gęślą jaźń", "x",      "Programowanie", "Kurs wiosenny",
    "ÅÄÖ",        "Ściśle tajne",      "2024/25"};

// What a box keeps of a text pasted or typed into it: a text box keeps it
// as it is; a memo keeps lines, as plain text, with every line break as
// "\n" and a no-break space as a space.
QString keptBy(QWidget* box, const QString& text) {
    if (!qobject_cast<QPlainTextEdit*>(box))
        return text;
    QString kept = text;
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar c : {QChar('\r'), QChar(0x2028), QChar(0x2029)})
        kept.replace(c, QChar('\n'));
    kept.replace(QChar(0x00A0), QChar(' '));
    return kept;
}

} // namespace

std::string Actions::textFor(const std::string& t, const std::string& column, int step,
                             std::string& marker, bool& append) {
    const ColumnDef& c = table(t).column(column);
    marker = "~s" + std::to_string(step) + "~";
    append = false;
    if (c.kind == Kind::Integer) {
        marker.clear();
        switch (pick(16)) {
        case 0:
            return "";
        case 1:
            return "x" + std::to_string(pick(9));
        case 2:
            return "99999999999";
        default:
            // Unique: a value stored on the wrong row shows there.
            return std::to_string(100 + step);
        }
    }
    if (c.kind == Kind::Decimal) {
        marker.clear();
        switch (pick(10)) {
        case 0:
            return "";
        case 1:
            return std::vector<const char*>{"1,5", "123456", "x"}[std::size_t(pick(3))];
        case 2:
            // More decimals than the column keeps: rounding it is a change.
            return std::to_string(step % 1000) + "." + std::to_string(1 + pick(9)) +
                   std::to_string(1 + pick(9));
        case 3:
            return std::to_string(step % 10000);
        default:
            return std::to_string(step % 10000) + "." + std::to_string(pick(10));
        }
    }
    int kind = pick(40);
    if (kind < 2) { // past the column's end
        if (c.bytes)
            return "Dłuższy tekst " + marker;
        std::string text = marker;
        // Past it by spaces alone: the server cuts them with a mere note,
        // strict mode or not.
        if (kind == 1) {
            while (int(text.size()) < c.maxChars)
                text += char('A' + text.size() % 26);
            return text + std::string(std::size_t(1 + pick(3)), ' ');
        }
        int length = c.maxChars + 1 + pick(20);
        while (int(text.size()) < length)
            text += char('A' + text.size() % 26);
        return text;
    }
    if (kind < 12) {
        const auto& hostile = test_support::hostileInputs();
        std::string h = hostile[std::size_t(pick(int(hostile.size())))];
        std::string text = h + marker;
        if (!c.bytes && int(QString::fromStdString(text).toUcs4().size()) > c.maxChars)
            text = marker + h.substr(0, 40);
        return text;
    }
    if (kind < 20) {
        append = true;
        return " X" + marker;
    }
    if (kind == 20)
        return "";
    return std::string(words[pick(int(std::size(words)))]) + " " + marker;
}

void Actions::typeInto(Step& step, const std::string& table, const std::string& column,
                       QWidget* box, bool numeric) {
    std::string marker;
    bool append = false;
    std::string text = textFor(table, column, step.number, marker, append);
    step.what = std::string(append ? "append " : "type ") + show(text) + " into " +
                box->objectName().toStdString();
    if (!box->isEnabled() || !box->isVisible())
        return;
    // A box that cannot be written (another institute's description) is
    // typed into all the same: it must change nothing and store nothing.
    auto* edit = qobject_cast<QLineEdit*>(box);
    auto* memo = qobject_cast<QPlainTextEdit*>(box);
    if ((edit && edit->isReadOnly()) || (memo && memo->isReadOnly())) {
        step.what += " (read-only)";
        box->setFocus();
        test_support::typeKeys(box, QString::fromStdString(text));
        return;
    }
    Write w;
    w.table = table;
    w.column = column;
    w.widget = box->objectName().toStdString();
    w.original = fieldValue(table, column);
    w.marker = marker;
    const QString q = QString::fromStdString(text);
    const QString before = f_.contents(box);
    const QString kept = keptBy(box, q);
    if (append) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        if (qobject_cast<QPlainTextEdit*>(box))
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        test_support::typeKeys(box, q);
    } else {
        f_.enter(box, q);
    }
    // Emptying an empty box writes nothing.
    if (before.isEmpty() && text.empty())
        return;
    w.expectedShown = toStd(append ? before + kept : kept);
    w.shown = toStd(f_.contents(box));
    // A number box left empty stores NULL; an empty text stays "". A number
    // typed with a decimal comma goes with a point; what is no number for
    // the column goes as typed, to be refused before it is stored.
    w.value = numeric && w.expectedShown.empty() ? Value() : Value(w.expectedShown);
    if (numeric && w.value && model::table(table).column(column).kind == Kind::Decimal) {
        std::string pointed = *w.value;
        std::replace(pointed.begin(), pointed.end(), ',', '.');
        if (refusal(model::table(table).column(column), Value(pointed)).empty())
            w.value = pointed;
    }
    step.writes.push_back(w);
}

} // namespace model
