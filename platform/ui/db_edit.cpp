#include "platform/ui/db_edit.h"

#include "platform/db/data_set.h"
#include "platform/db/database_error.h"
#include "platform/db/field.h"
#include "platform/db/number_text.h"
#include "platform/ui/application.h"
#include "platform/ui/report_errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace platform::ui {

namespace {

bool isNumber(const db::Field* field) {
    return field && field->column().number != db::NumberKind::None;
}

} // namespace

DbEdit::DbEdit(QWidget* parent)
    : QLineEdit(parent)
    , FieldControl([this] { showField(); }, FieldLink::OwnWrites::Ignore) {
    connect(this, &QLineEdit::textEdited, this, &DbEdit::write);
    link_.checkBeforeStore = [this] {
        QString why = refusal();
        if (why.isEmpty())
            return;
        refusedSinceLeaving_ = true;
        throw db::DatabaseError(why.toStdString());
    };
    showField();
}

void DbEdit::showField() {
    db::Field* field = link_.load();
    QString text = field ? QString::fromStdString(field->asText()) : QString();
    if (isNumber(field) && !field->isNull()) {
        // A number being typed stays as typed ("6.5") while it is the value
        // held and its row is not yet stored.
        db::TypedNumber typed = db::readTypedNumber(this->text().toStdString(), field->column());
        const db::DataSet* set = link_.dataSet();
        const bool editing = set && (set->state() == db::DataSetState::Edit ||
                                     set->state() == db::DataSetState::Insert);
        if (hasFocus() && editing && typed.problem == db::TypedNumber::Problem::None &&
            typed.stored == field->asText())
            text = this->text();
        else
            text = QString::fromStdString(db::shownNumber(field->asText()));
    }
    // Only a real change: setText() would move the cursor to the end.
    if (text != this->text()) {
        setText(text);
        // A value too long for the box is read from its start, unless the
        // user is typing in it.
        if (!hasFocus())
            setCursorPosition(0);
    }
    setEnabled(link_.active());
    setReadOnly(!link_.canWrite());
}

// The one line is the whole text: Ctrl+Home and Ctrl+End go to its ends, as
// they do in a memo, rather than doing nothing.
void DbEdit::keyPressEvent(QKeyEvent* event) {
    const bool toStart = event->matches(QKeySequence::MoveToStartOfDocument);
    const bool selectToStart = event->matches(QKeySequence::SelectStartOfDocument);
    const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument);
    const bool selectToEnd = event->matches(QKeySequence::SelectEndOfDocument);
    if (toStart || selectToStart) {
        home(selectToStart);
    } else if (toEnd || selectToEnd) {
        end(selectToEnd);
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DbEdit::write(const QString& text) {
    reportErrors([&] {
        std::string value = text.toStdString();
        db::Field* field = link_.field();
        if (isNumber(field) && !text.trimmed().isEmpty()) {
            // What is no number goes as typed: it is refused before it is stored.
            db::TypedNumber typed = db::readTypedNumber(value, field->column());
            if (typed.problem == db::TypedNumber::Problem::None)
                value = typed.stored;
        } else if (isNumber(field)) {
            value.clear();
        }
        link_.writeText(value);
    });
}

QString DbEdit::refusal() const {
    db::Field* field = link_.field();
    db::DataSet* set = link_.dataSet();
    if (!isNumber(field) || !set ||
        (set->state() != db::DataSetState::Edit && set->state() != db::DataSetState::Insert))
        return {};
    const std::string typed = text().toStdString();
    if (text().trimmed().isEmpty())
        return {};
    db::TypedNumber number = db::readTypedNumber(typed, field->column());
    if (number.problem == db::TypedNumber::Problem::None)
        return {};
    return QString::fromStdString(
        db::numberRefusal(label().toStdString(), typed, field->column(), number.problem));
}

QString DbEdit::label() const {
    if (parentWidget())
        for (QLabel* l : parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == this)
                return l->text().remove(QLatin1Char('&'));
    return QString::fromStdString(fieldName());
}

void DbEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a menu coming up is no leaving of the box.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    if (refusal().isEmpty()) {
        // A number typed "6.5" reads "6,5" once it is left.
        showField();
        return;
    }
    refusedSinceLeaving_ = false;
    // After the click or key that took the focus has done its work: when
    // that was a store or a move, its own refusal has said it already.
    QTimer::singleShot(0, this, [this] { refuseLeaving(); });
}

void DbEdit::refuseLeaving() {
    const QString why = refusal();
    if (why.isEmpty() || !isVisible() || !isEnabled() || hasFocus())
        return;
    // Another box refusing its own text keeps the focus: two such boxes
    // must not take it from each other for ever.
    if (auto* other = qobject_cast<DbEdit*>(QApplication::focusWidget());
        other && !other->refusal().isEmpty())
        return;
    if (!std::exchange(refusedSinceLeaving_, false)) {
        if (Application* application = Application::instance())
            application->showError(why);
    }
    setFocus(Qt::OtherFocusReason);
}

} // namespace platform::ui
