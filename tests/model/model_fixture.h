#pragma once

#include "tests/model/step.h"
#include "tests/support/program_fixture.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

// The program fixture with its helpers open to the actions, and every
// message box told with whether it asked something.
class ModelFixture : public ProgramFixture {
public:
    using ProgramFixture::answer;
    using ProgramFixture::boxContext;
    using ProgramFixture::boxes;
    using ProgramFixture::click;
    using ProgramFixture::conflictAnswer;
    using ProgramFixture::contents;
    using ProgramFixture::end;
    using ProgramFixture::enter;

    void startProgram() {
        boxes.clear();
        start();
    }

    // The boxes shown since they were last cleared, with whether each asked.
    std::vector<model::Box> shown() const {
        std::vector<model::Box> out;
        static const QRegularExpression copied("[Ss]kopiowano (\\d+) opis");
        for (const Box& b : boxes) {
            QRegularExpressionMatch told = copied.match(b.text);
            out.push_back(
                {b.caption.toStdString(), b.text.toStdString(),
                 b.buttons != Application::Buttons::Ok,
                 b.buttons == Application::Buttons::YesNoCancel, b.icon == Application::Icon::Error,
                 b.buttons == Application::Buttons::TheirsMineLater ||
                     b.buttons == Application::Buttons::TheirsLater,
                 told.hasMatch() ? std::optional(told.captured(1).toInt()) : std::nullopt,
                 b.context});
        }
        return out;
    }
};
