/*
 * Sets the label from the connection's state at the moment of the call. It does not follow later
 * changes, so it has to be called again after connecting or disconnecting. A link gets one of
 * three marks: unencrypted, encrypted, or encrypted in Verify mode.
 */
#include "ui/pomocnicze/stan_polaczenia.h"

#include "platform/db/connection.h"

#include <QLabel>

void pokaz_stan_polaczenia(QLabel& znak, const platform::db::Connection& polaczenie) {
    if (!polaczenie.isConnected()) {
        znak.hide();
        return;
    }
    // Both tests are needed below: the Verify mode alone does not tell that the present link is
    // encrypted.
    const bool szyfrowane = polaczenie.isEncrypted();
    // The library refuses a certificate it cannot check only in this mode.
    const bool sprawdzone =
        szyfrowane && polaczenie.tlsMode() == platform::db::Connection::TlsMode::Verify;
    QString napis, podpowiedz;
    if (sprawdzone) {
        napis = "TLS, sprawdzony";
        podpowiedz =
            "Połączenie z serwerem jest szyfrowane, a certyfikat serwera i jego nazwa zostały "
            "sprawdzone: nikt po drodze nie odczyta ani nie zmieni przesyłanych danych.";
    } else if (szyfrowane) {
        napis = "TLS, niesprawdzony";
        podpowiedz =
            "Połączenie z serwerem jest szyfrowane, ale certyfikat serwera nie został "
            "sprawdzony: kto podszyje się pod serwer, odczyta dane katalogu.\nAby to zmienić, "
            "ustaw w pliku dorv.ini tls=verify i tls_ca (plik urzędu, który podpisał certyfikat "
            "serwera).";
    } else {
        napis = "bez szyfrowania";
        podpowiedz =
            "Połączenie z serwerem nie jest szyfrowane: dane katalogu idą przez sieć jawnie "
            "(hasło nie — program wysyła tylko jego skrót).\nAby to zmienić, administrator "
            "serwera włącza na nim TLS, a w pliku dorv.ini ustawia się tls=verify i tls_ca.";
    }
    znak.setText(napis);
    znak.setToolTip(podpowiedz);
    // Measured after setText(), because the size hint follows the text; a width fixed for a
    // shorter mark would cut this one off.
    znak.setFixedWidth(znak.sizeHint().width());
    znak.show();
}
