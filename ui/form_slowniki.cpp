#include "ui/form_slowniki.h"

TForma_slowniki* Forma_slowniki = nullptr;

TForma_slowniki::TForma_slowniki() {
    Forma_slowniki = this;
    setObjectName("Forma_slowniki");
    setWindowTitle(QString::fromUtf8("Słowniki"));
    resize(529, 332);
}

TForma_slowniki::~TForma_slowniki() { Forma_slowniki = nullptr; }
