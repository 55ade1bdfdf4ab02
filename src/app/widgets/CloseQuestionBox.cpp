/*
 * Shows a modal question with three buttons and a "don't ask again" check box, and turns the click
 * into a ClosePolicy::Reply.
 */
#include "app/widgets/CloseQuestionBox.h"

#include "app/AppMessages.h"
#include "common/ProgramTitle.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

ClosePolicy::Reply askCloseQuestion(QWidget *parent)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("CloseQuestion"));
    box.setWindowTitle(ProgramTitle);
    box.setIcon(QMessageBox::Question);
    box.setText(AppMessages::CloseQuestion);
    QPushButton *toTray = box.addButton(AppMessages::CloseToTray, QMessageBox::AcceptRole);
    QPushButton *quit = box.addButton(AppMessages::CloseQuit, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(AppMessages::CloseCancel, QMessageBox::RejectRole);
    box.setDefaultButton(toTray);
    box.setEscapeButton(cancel);
    // The box owns the check box, so it can still be read after exec() returns, while the box is
    // in scope.
    auto *dontAsk = new QCheckBox(AppMessages::CloseDontAsk, &box);
    box.setCheckBox(dontAsk);
    box.exec();

    // Escape or Cancel sets no answer, so the Reply keeps its default answer. The check box state
    // is still returned.
    ClosePolicy::Reply reply;
    if (box.clickedButton() == toTray)
        reply.answer = ClosePolicy::Answer::MinimizeToTray;
    else if (box.clickedButton() == quit)
        reply.answer = ClosePolicy::Answer::Quit;
    reply.dontAskAgain = dontAsk->isChecked();
    return reply;
}
