#include "ui/form_glowna.h"

#include "data/modul_danych.h"

#include "ui/srodek_ekranu.h"

#include <QMenuBar>
#include <QShowEvent>
#include <QVBoxLayout>

TForma_glowna* Forma_glowna = nullptr;

TForma_glowna::TForma_glowna() {
    Forma_glowna = this;
    setObjectName("Forma_glowna");
    setWindowTitle("Rivorur ARO");
    resize(717, 527);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setMenuBar(MainMenu1);

    if (ModulDanych)
        ModulDanych->zmiana_opisu_w_oknie = [] {};
    FormCreate();
}

TForma_glowna::~TForma_glowna() {
    if (ModulDanych)
        ModulDanych->zmiana_opisu_w_oknie = nullptr;
    Forma_glowna = nullptr;
}

void TForma_glowna::FormCreate() { pole_sortowania.clear(); }

void TForma_glowna::FormShow() {}

void TForma_glowna::showEvent(QShowEvent* event) {
    // Centred the first time; afterwards where the user left it.
    if (!pokazane_ && !event->spontaneous()) {
        pokazane_ = true;
        wysrodkuj(*this);
    }
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}
