/*
 * Compares what czytaj_wartosci makes of JSON texts with the expected map of names to optional
 * texts.
 */
#include "data/historia_opisu.h"

#include <gtest/gtest.h>

namespace {

TEST(WartosciHistorii, ReadsTheObjectsTheTriggersWrite) {
    using W = TWartosci;
    struct Case {
        const char* json;
        // Two kinds of nothing are told apart: a JSON null gives a present key with an empty
        // optional inside, while std::nullopt for the whole result means the text was refused.
        // "{}" is accepted as an empty map.
        std::optional<W> values;
    } cases[] = {
        {"{}", W{}},
        {"{\"nazwa\":\"Algebra\",\"punkty\":null}",
         W{{"nazwa", "Algebra"}, {"punkty", std::nullopt}}},
        {" { \"a\" : \"x\" , \"b\" : \"\" } ", W{{"a", "x"}, {"b", ""}}},
        {R"({"t":"linia\n\"cytat\"\\ \/ \t\u0105\ud83d\ude00"})",
         W{{"t", "linia\n\"cytat\"\\ / \tą\xF0\x9F\x98\x80"}}},
        {"{\"z\":\"Zażółć\"}", W{{"z", "Zażółć"}}},
        // What is no object of texts is none.
        {"", std::nullopt},
        {"[\"a\"]", std::nullopt},
        {"{\"a\":1}", std::nullopt},
        {"{\"a\":\"x\"", std::nullopt},
        {"{\"a\":\"x\"} x", std::nullopt},
        {"{\"a\":\"\\q\"}", std::nullopt},
        {"{\"a\":\"\\u12\"}", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(czytaj_wartosci(c.json), c.values) << c.json;
}

} // namespace
