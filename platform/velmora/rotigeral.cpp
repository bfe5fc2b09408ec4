/*
 * Builds the frame that a screen starts from: a 640-pixel work area with a 55-pixel menu column to
 * its right, holding the help button, the command buttons and a code label. Each container is
 * created before its contents, which take it as parent and are placed relative to it.
 */
#include "velmora/rotigeral.h"

#include <QFont>
#include <QStyle>

namespace velmora {

TfrmRotiGeral::TfrmRotiGeral(const QString& name) : vcl::TForm(name) {
    // The screens are laid out in pixels for an 8-point font at 96 dpi.
    QFont font = Widget()->font();
    // A point size would grow with the screen's dpi while the bounds below stay fixed; 8 points at
    // 96 dpi are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
    font.setPixelSize(11);
    Widget()->setFont(font);

    grbDadosRel = new vcl::TGroupBox(this, QStringLiteral("grbDadosRel"));
    grbDadosRel->SetBounds(0, 0, 640, 473);

    panMenu = new vcl::TPanel(this, QStringLiteral("panMenu"));
    panMenu->SetBounds(640, 0, 55, 473);

    panHelp = new vcl::TPanel(panMenu, QStringLiteral("panHelp"));
    panHelp->SetBounds(0, 0, 55, 40);
    sbtHelp = new TButtonFlat(panHelp, QStringLiteral("sbtHelp"));
    sbtHelp->SetBounds(8, 0, 38, 38);
    sbtHelp->SetHint(QStringLiteral("Ajuda"));
    sbtHelp->SetIcon(sbtHelp->Widget()->style()->standardIcon(QStyle::SP_DialogHelpButton));

    panBotoes = new vcl::TPanel(panMenu, QStringLiteral("panBotoes"));
    // It starts where panHelp ends, at 40, and reaches down to 440, which leaves room for the
    // label at 452.
    panBotoes->SetBounds(0, 40, 55, 400);
    sbtConfirma = new TButtonFlat(panBotoes, QStringLiteral("sbtConfirma"));
    sbtConfirma->SetBounds(8, 4, 38, 38);

    lblCodTela = new vcl::TLabel(panMenu, QStringLiteral("lblCodTela"));
    lblCodTela->SetBounds(1, 452, 53, 13);
    QFont codeFont = font;
    codeFont.setPixelSize(10);
    lblCodTela->Widget()->setFont(codeFont);

    msgPadrao = new TMessages(this, QStringLiteral("msgPadrao"));

    // A screen that assigns these events itself replaces the calls to FormCreate and FormClose.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnClose = [this](QObject* sender, vcl::TCloseAction& action) { FormClose(sender, action); };
}

void TfrmRotiGeral::FormCreate(QObject*) {}

void TfrmRotiGeral::FormClose(QObject*, vcl::TCloseAction& Action) {
    // Closing asks for the form to be freed, so pointers to it or its controls must not be used
    // afterwards.
    Action = vcl::TCloseAction::caFree;
}

} // namespace velmora
