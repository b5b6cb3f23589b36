#pragma once

class QLabel;

namespace platform::db {
class Connection;
}

// How the link to the server is protected, as the keeper reads it: a short
// mark, and a tooltip that says what it means and how to change it. Hidden
// while there is no link.
void pokaz_stan_polaczenia(QLabel& znak, const platform::db::Connection& polaczenie);
