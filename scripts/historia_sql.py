#!/usr/bin/env python3
"""Writes the triggers of the description history (the block between the
history markers of data/schema.sql) from the tables' columns; run it again
when a column is added: scripts/historia_sql.py --update data/schema.sql"""
import sys

# table: (key, the description's key as the row holds it, columns kept)
TABLES = {
    "ects_opis": ("id_opisu", "id_opisu", [
        "id_instytutu", "id_jez", "nazwa", "kod_przedmiotu", "typ_przedmiotu", "poziom",
        "sem", "punkty", "punkty_za_przedmiot", "wykladowca", "cele", "tresci", "semestr",
        "lato_zima", "forma_zajec", "archiwalny"]),
    "ects_wyst_wymagan": ("id", "id_opisu", ["id_opisu", "wymaganie"]),
    "ects_wyst_form_zalicz": ("id", "id_opisu", ["id_opisu", "forma"]),
    "ects_wyst_jezyka": ("id", "id_opisu", ["id_opisu", "jezyk"]),
    "ects_wyst_lektury": ("id", "id_opisu", ["id_opisu", "lektura", "podstawowa"]),
    "ects_wyst_dodatkowe": ("id", "id_opisu", ["id_opisu", "dodatkowe"]),
}

BEGIN = "-- history triggers: written by scripts/historia_sql.py, do not edit"
END = "-- end of history triggers"


def value(row, column):
    return f"IFNULL(JSON_QUOTE(CAST({row}.`{column}` AS CHAR CHARACTER SET utf8mb4)), 'null')"


def pair(row, column):
    return f"CONCAT('\"{column}\":', {value(row, column)})"


def same(column):
    return f"CAST(OLD.`{column}` AS BINARY) <=> CAST(NEW.`{column}` AS BINARY)"


def whole(row, columns):
    body = ",\n        ".join(pair(row, c) for c in columns)
    return f"CONCAT('{{', CONCAT_WS(',',\n        {body}), '}}')"


def changed(row, columns):
    body = ",\n        ".join(f"IF({same(c)}, NULL, {pair(row, c)})" for c in columns)
    return f"CONCAT('{{', CONCAT_WS(',',\n        {body}), '}}')"


def trigger(table, event, description, key, columns):
    name = f"{table}_historia_{event[0].lower()}"
    detail = table != "ects_opis"
    row_key = f"{'OLD' if event == 'DELETE' else 'NEW'}.`{key}`" if detail else "NULL"
    desc = f"{'OLD' if event == 'DELETE' else 'NEW'}.`{description}`"
    if event == "INSERT":
        # Import's rows note their source as their values are taken.
        kind = "IF(@dorv_zrodlo IS NULL, 'insert', 'copy')"
        source = "@dorv_zrodlo"
        old, new, where = "NULL", whole("NEW", columns), ""
    elif event == "UPDATE":
        kind, source = "'update'", "NULL"
        old, new = changed("OLD", columns), changed("NEW", columns)
        where = "\nFROM DUAL WHERE NOT (" + "\n    AND ".join(same(c) for c in columns) + ")"
    else:
        kind, source = "'delete'", "NULL"
        old, new, where = whole("OLD", columns), "NULL", ""
    select = "SELECT" if where else "SELECT"
    return (f"CREATE OR REPLACE TRIGGER `www`.`{name}` AFTER {event} ON `www`.`{table}` FOR EACH ROW\n"
            "INSERT INTO `www`.`ects_opis_historia`\n"
            "    (`id_opisu`, `tabela`, `id_wiersza`, `rodzaj`, `id_user`, `login`, `zrodlo`, `stare`, `nowe`)\n"
            f"{select} {desc}, '{table}', {row_key}, {kind}, @dorv_uzytkownik,\n"
            "    (SELECT u.`login` FROM `www`.`ects_users` u WHERE u.`id_user` = @dorv_uzytkownik LIMIT 1),\n"
            f"    {source},\n    {old},\n    {new}{where};\n")


def block():
    # A trigger keeps the character set of the session that made it.
    out = [BEGIN, "SET NAMES utf8mb4;"]
    for table, (key, description, columns) in TABLES.items():
        for event in ("INSERT", "UPDATE", "DELETE"):
            out.append(trigger(table, event, description, key, columns))
    out.append(END)
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--update":
        text = open(sys.argv[2], encoding="utf-8").read()
        start, end = text.index(BEGIN), text.index(END) + len(END) + 1
        open(sys.argv[2], "w", encoding="utf-8").write(text[:start] + block() + text[end:])
    else:
        sys.stdout.write(block())
