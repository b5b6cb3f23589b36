#pragma once

#include <QWidget>

// The dictionaries window: the teaching forms and their English names.
class TForma_slowniki : public QWidget {
    Q_OBJECT

public:
    TForma_slowniki();
    ~TForma_slowniki() override;
};

extern TForma_slowniki* Forma_slowniki;
