-- A small demo catalogue. Load after schema.sql into empty tables.
-- demo login: kowalska / Opisy-2026 (two institutes)
-- demo login: nowak / Katalog!ECTS (every institute)
SET NAMES utf8mb4;

INSERT INTO `dorv`.`jednostki` (`id_j`, `nazwa`) VALUES
    (1,  'Instytut Politechniczny'),
    (3,  'Instytut Matematyki i Informatyki'),
    (7,  'Instytut Filologii Polskiej'),
    (9,  'Instytut Nauk Społecznych'),
    (12, 'Instytut Pedagogiki i Psychologii'),
    (15, 'Instytut Języków Obcych'),
    (21, 'Instytut Ekonomii i Zarządzania');

INSERT INTO `dorv`.`kadra` (`ID`, `nazwisko`, `imie`) VALUES
    (101, 'Nowak', 'Jan'),
    (102, 'Kowalska', 'Anna'),
    (103, 'Wiśniewski', 'Piotr'),
    (104, 'Wójcik', 'Katarzyna'),
    (105, 'Kamińska', 'Małgorzata'),
    (106, 'Lewandowski', 'Tomasz'),
    (107, 'Zieliński', 'Michał'),
    (108, 'Szymańska', 'Agnieszka'),
    (109, 'Woźniak', 'Krzysztof'),
    (110, 'Dąbrowski', 'Paweł'),
    (111, 'Kozłowska', 'Ewa'),
    (112, 'Łukasiewicz', 'Zofia'),
    (113, 'Jankowski', 'Łukasz'),
    (114, 'Żak', 'Grzegorz');

INSERT INTO `www`.`jezyki` (`id_jez`, `jezyk`) VALUES
    (1, 'Polski'),
    (2, 'Angielski'),
    (3, 'Niemiecki');

INSERT INTO `www`.`ects_formy_zajec` (`id`, `forma`, `forma_a`) VALUES
    (1, 'wykład', 'lecture'),
    (2, 'ćwiczenia', 'classes'),
    (3, 'laboratorium', 'laboratory'),
    (4, 'seminarium', 'seminar'),
    (5, 'konwersatorium', 'discussion class'),
    (6, 'projekt', 'project'),
    (7, 'lektorat', 'foreign language course'),
    (8, 'praktyka zawodowa', 'work placement');

-- The first row carries the catalogue-wide settings.
INSERT INTO `www`.`ects_users` (`id_user`, `login`, `haslo`, `wersja`, `wlaczac`, `komentarz`) VALUES
    (1, 'kowalska', PASSWORD('Opisy-2026'), '2.1', 1,
        'Prosimy o uzupełnienie opisów na semestr zimowy do 30 września.'),
    (2, 'nowak', PASSWORD('Katalog!ECTS'), '2.1', 1, '');

-- kowalska keeps two institutes; nowak has no rows and so sees every one.
INSERT INTO `www`.`ects_users_upr` (`id_user`, `id_j`) VALUES
    (1, 3),
    (1, 7);

INSERT INTO `www`.`ects_opis`
    (`id_opisu`, `id_instytutu`, `id_jez`, `nazwa`, `kod_przedmiotu`, `typ_przedmiotu`, `poziom`,
     `sem`, `punkty`, `punkty_za_przedmiot`, `wykladowca`, `cele`, `tresci`,
     `semestr`, `lato_zima`, `forma_zajec`, `archiwalny`) VALUES
(1, 1, 1, 'Podstawy elektrotechniki', 'PE-01', 'obowiązkowy', 'studia I stopnia',
    1, 4, 6.0, 106, 'Zapoznanie studentów z podstawowymi prawami obwodów elektrycznych.',
    'Prawo Ohma i prawa Kirchhoffa.\nObwody prądu stałego i przemiennego.\nMoc i energia.', 1, 1, 1, 0),
(2, 1, 1, 'Podstawy elektrotechniki', 'PE-01L', 'obowiązkowy', 'studia I stopnia',
    1, 2, 6.0, 106, 'Nabycie umiejętności pomiaru podstawowych wielkości elektrycznych.',
    'Pomiary napięcia, prądu i rezystancji.\nBadanie obwodów RLC.', 1, 1, 3, 0),
(3, 1, 1, 'Grafika inżynierska', 'GI-02', 'obowiązkowy', 'studia I stopnia',
    2, 3, 3.0, 109, 'Umiejętność czytania i wykonywania rysunku technicznego.',
    'Rzutowanie prostokątne, przekroje, wymiarowanie.\nPodstawy CAD.', 2, 0, 6, 0),
(4, 1, 2, 'Engineering Graphics', 'GI-02', 'compulsory', 'first cycle',
    2, 3, 3.0, 109, 'Reading and producing technical drawings.',
    'Orthographic projection, sections, dimensioning.\nIntroduction to CAD.', 2, 0, 6, 0),
(5, 1, 1, 'Materiałoznawstwo', 'MZ-03', 'obowiązkowy', 'studia I stopnia',
    3, 4, 4.0, 114, 'Poznanie właściwości i zastosowań materiałów konstrukcyjnych.',
    'Metale i stopy, tworzywa sztuczne, kompozyty.\nBadania wytrzymałościowe.', 3, 1, 1, 0),
(6, 1, 1, 'Technologia warsztatowa', 'TW-00', 'obowiązkowy', 'studia I stopnia',
    2, 2, 2.0, 114, 'Przedmiot wycofany z programu studiów w roku 2024.',
    'Obróbka skrawaniem i spawanie.', 2, 0, 3, 1),
(7, 3, 1, 'Analiza matematyczna I', 'AM-1', 'obowiązkowy', 'studia I stopnia',
    1, 6, 8.0, 102, 'Opanowanie rachunku różniczkowego funkcji jednej zmiennej.',
    'Ciągi i szeregi liczbowe.\nGranica i ciągłość funkcji.\nPochodna i jej zastosowania.', 1, 1, 1, 0),
(8, 3, 1, 'Analiza matematyczna I', 'AM-1C', 'obowiązkowy', 'studia I stopnia',
    1, 2, 8.0, 113, 'Sprawne rozwiązywanie zadań z rachunku różniczkowego.',
    'Zadania z granic, pochodnych i badania przebiegu funkcji.', 1, 1, 2, 0),
(9, 3, 1, 'Algebra liniowa z geometrią', 'ALG-1', 'obowiązkowy', 'studia I stopnia',
    1, 5, 5.0, 112, 'Poznanie podstawowych struktur algebraicznych i rachunku macierzowego.',
    'Grupy, pierścienie, ciała.\nPrzestrzenie liniowe, macierze, wyznaczniki.\nUkłady równań liniowych.', 1, 1, 1, 0),
(10, 3, 1, 'Wstęp do programowania', 'WDP', 'obowiązkowy', 'studia I stopnia',
    1, 3, 6.0, 103, 'Umiejętność zapisu prostych algorytmów w języku programowania.',
    'Zmienne, instrukcje sterujące, funkcje.\nTablice i napisy.\nRekurencja.', 1, 1, 3, 0),
(11, 3, 2, 'Introduction to Programming', 'WDP', 'compulsory', 'first cycle',
    1, 3, 6.0, 103, 'Writing simple algorithms in a programming language.',
    'Variables, control flow, functions.\nArrays and strings.\nRecursion.', 1, 1, 3, 0),
(12, 3, 1, 'Algorytmy i struktury danych', 'ASD', 'obowiązkowy', 'studia I stopnia',
    2, 4, 7.0, 103, 'Projektowanie i analiza efektywnych algorytmów.',
    'Złożoność obliczeniowa.\nSortowanie, drzewa, grafy.\nProgramowanie dynamiczne.', 2, 0, 1, 0),
(13, 3, 1, 'Bazy danych', 'BD', 'obowiązkowy', 'studia I stopnia',
    3, 3, 5.0, 107, 'Projektowanie relacyjnych baz danych i posługiwanie się językiem SQL.',
    'Model relacyjny, normalizacja.\nJęzyk SQL.\nTransakcje i indeksy.', 3, 1, 3, 0),
(14, 3, 2, 'Databases', 'BD', 'compulsory', 'first cycle',
    3, 3, 5.0, 107, 'Designing relational databases and using SQL.',
    'The relational model and normalisation.\nSQL.\nTransactions and indexes.', 3, 1, 3, 0),
(15, 3, 1, 'Statystyka matematyczna', 'STAT', 'obowiązkowy', 'studia I stopnia',
    4, 4, 4.0, 102, 'Stosowanie metod wnioskowania statystycznego.',
    'Estymacja punktowa i przedziałowa.\nTestowanie hipotez.', 4, 0, 2, 0),
(16, 3, 1, 'Sieci komputerowe', 'SK', 'obieralny', 'studia I stopnia',
    5, 3, 4.0, 107, 'Zrozumienie działania sieci opartych na protokołach TCP/IP.',
    'Model warstwowy.\nAdresacja IP i routing.\nUsługi sieciowe.', 5, 1, 3, 0),
(17, 3, 1, 'Seminarium dyplomowe', 'SEM-D', 'obowiązkowy', 'studia I stopnia',
    6, 4, 4.0, 112, 'Przygotowanie pracy dyplomowej.',
    'Metodyka pisania pracy dyplomowej.\nPrezentacje postępów pracy.', 6, 0, 4, 0),
(18, 3, 1, 'Programowanie w języku Pascal', 'PAS', 'obieralny', 'studia I stopnia',
    2, 3, 3.0, 103, 'Przedmiot zastąpiony przez Wstęp do programowania.',
    'Składnia języka Pascal.', 2, 0, 3, 1),
(19, 7, 1, 'Historia literatury polskiej - romantyzm', 'HLP-R', 'obowiązkowy', 'studia I stopnia',
    3, 5, 5.0, 105, 'Poznanie najważniejszych dzieł polskiego romantyzmu.',
    'Mickiewicz, Słowacki, Krasiński, Norwid.\nDramat romantyczny.', 3, 1, 1, 0),
(20, 7, 1, 'Gramatyka opisowa języka polskiego', 'GOJP', 'obowiązkowy', 'studia I stopnia',
    2, 4, 4.0, 108, 'Opis systemu gramatycznego współczesnej polszczyzny.',
    'Fonetyka i fonologia.\nFleksja.\nSłowotwórstwo.', 2, 0, 2, 0),
(21, 7, 1, 'Poetyka', 'POET', 'obowiązkowy', 'studia I stopnia',
    1, 3, 3.0, 105, 'Rozpoznawanie środków artystycznych w tekście literackim.',
    'Wersyfikacja, tropy stylistyczne, genologia.', 1, 1, 5, 0),
(22, 7, 2, 'Poetics', 'POET', 'compulsory', 'first cycle',
    1, 3, 3.0, 105, 'Recognising literary devices in a text.',
    'Versification, tropes, literary genres.', 1, 1, 5, 0),
(23, 7, 1, 'Kultura języka polskiego', 'KJP', 'obowiązkowy', 'studia II stopnia',
    1, 2, 2.0, 108, 'Doskonalenie poprawności językowej.',
    'Norma językowa.\nBłędy językowe i ich typologia.', 1, 1, 2, 0),
(24, 7, 1, 'Edytorstwo', 'EDYT', 'obieralny', 'studia II stopnia',
    3, 2, 2.0, 111, 'Przedmiot nieprowadzony od roku 2023.',
    'Przygotowanie tekstu do druku.', 3, 1, 6, 1),
(25, 15, 1, 'Praktyczna nauka języka angielskiego', 'PNJA-1', 'obowiązkowy', 'studia I stopnia',
    1, 6, 6.0, 110, 'Osiągnięcie poziomu B2+ we wszystkich sprawnościach językowych.',
    'Gramatyka praktyczna.\nKonwersacje.\nPisanie tekstów użytkowych.', 1, 1, 7, 0),
(26, 15, 2, 'Practical English', 'PNJA-1', 'compulsory', 'first cycle',
    1, 6, 6.0, 110, 'Reaching level B2+ in all language skills.',
    'Practical grammar.\nConversation.\nFunctional writing.', 1, 1, 7, 0),
(27, 15, 2, 'Teacher''s Workshop', 'TW-EN', 'elective', 'first cycle',
    5, 3, 3.0, 104, 'Planning and running an English lesson.',
    'Lesson planning.\nClassroom management.\nTeaching young learners.', 5, 1, 4, 0),
(28, 15, 1, 'Fonetyka języka niemieckiego', 'FJN', 'obowiązkowy', 'studia I stopnia',
    2, 3, 3.0, 104, 'Poprawna wymowa w języku niemieckim.',
    'System samogłoskowy i spółgłoskowy.\nAkcent i intonacja.', 2, 0, 3, 0),
(29, 21, 1, 'Mikroekonomia', 'MIKRO', 'obowiązkowy', 'studia I stopnia',
    1, 5, 5.0, 101, 'Zrozumienie zachowań konsumentów i przedsiębiorstw.',
    'Popyt i podaż.\nTeoria konsumenta.\nStruktury rynkowe.', 1, 1, 1, 0),
(30, 21, 2, 'Microeconomics', 'MIKRO', 'compulsory', 'first cycle',
    1, 5, 5.0, 101, 'Understanding the behaviour of consumers and firms.',
    'Supply and demand.\nConsumer theory.\nMarket structures.', 1, 1, 1, 0),
(31, 21, 1, 'Rachunkowość finansowa', 'RF', 'obowiązkowy', 'studia I stopnia',
    4, 4, 5.0, 111, 'Prowadzenie ewidencji księgowej zgodnie z ustawą o rachunkowości.',
    'Bilans i rachunek zysków i strat.\nEwidencja operacji gospodarczych.', 4, 0, 2, 0),
(32, 21, 1, 'Zarządzanie projektami', 'ZP', 'obieralny', 'studia II stopnia',
    2, 3, 3.0, 101, 'Planowanie i prowadzenie projektów.',
    'Cykl życia projektu.\nHarmonogramowanie i budżetowanie.\nZarządzanie ryzykiem.', 2, 0, 6, 0),
(33, 21, 3, 'Betriebswirtschaftslehre', 'BWL', 'Pflichtfach', 'Bachelor',
    3, 4, 4.0, 101, 'Grundlagen der Unternehmensführung.',
    'Unternehmensformen.\nFinanzierung und Investition.', 3, 1, 1, 0),
(34, 9, 1, 'Socjologia ogólna', 'SOC', 'obowiązkowy', 'studia I stopnia',
    1, 4, 4.0, 108, 'Poznanie podstawowych pojęć i teorii socjologicznych.',
    'Struktura społeczna.\nGrupy i instytucje.\nZmiana społeczna.', 1, 1, 1, 0),
(35, 12, 1, 'Psychologia rozwojowa', 'PSR', 'obowiązkowy', 'studia I stopnia',
    2, 4, 4.0, 111, 'Znajomość etapów rozwoju człowieka.',
    'Rozwój poznawczy, emocjonalny i społeczny od dzieciństwa do starości.', 2, 0, 1, 0);

-- Detail lists. Every description gets prerequisites, forms of assessment,
-- languages of instruction, literature and additional information.
INSERT INTO `www`.`ects_wyst_wymagan` (`id_opisu`, `wymaganie`)
SELECT `id_opisu`, CASE `id_jez`
        WHEN 2 THEN 'Secondary school mathematics'
        WHEN 3 THEN 'Mathematik auf Abiturniveau'
        ELSE 'Matematyka na poziomie szkoły średniej' END
FROM `www`.`ects_opis` WHERE `sem` = 1 AND `id_instytutu` IN (1, 3, 21);

INSERT INTO `www`.`ects_wyst_wymagan` (`id_opisu`, `wymaganie`) VALUES
    (12, 'Wstęp do programowania'),
    (12, 'Analiza matematyczna I'),
    (13, 'Algorytmy i struktury danych'),
    (14, 'Algorithms and Data Structures'),
    (15, 'Analiza matematyczna I'),
    (15, 'Algebra liniowa z geometrią'),
    (16, 'Bazy danych'),
    (17, 'Zaliczone semestry 1-5'),
    (19, 'Poetyka'),
    (20, 'Kultura języka polskiego'),
    (25, 'Znajomość języka angielskiego na poziomie B1'),
    (26, 'English at B1 level'),
    (27, 'Practical English'),
    (31, 'Mikroekonomia'),
    (32, 'Brak wymagań wstępnych');

INSERT INTO `www`.`ects_wyst_form_zalicz` (`id_opisu`, `forma`)
SELECT `id_opisu`, CASE `id_jez`
        WHEN 2 THEN IF(`forma_zajec` = 1, 'written examination', 'graded credit')
        WHEN 3 THEN IF(`forma_zajec` = 1, 'schriftliche Prüfung', 'benotete Leistung')
        ELSE IF(`forma_zajec` = 1, 'egzamin pisemny', 'zaliczenie z oceną') END
FROM `www`.`ects_opis`;

INSERT INTO `www`.`ects_wyst_form_zalicz` (`id_opisu`, `forma`)
SELECT `id_opisu`, IF(`id_jez` = 2, 'oral examination', 'egzamin ustny')
FROM `www`.`ects_opis` WHERE `forma_zajec` = 1 AND `id_jez` IN (1, 2) AND `sem` <= 3;

INSERT INTO `www`.`ects_wyst_jezyka` (`id_opisu`, `jezyk`)
SELECT `id_opisu`, CASE `id_jez` WHEN 2 THEN 'English' WHEN 3 THEN 'niemiecki' ELSE 'polski' END
FROM `www`.`ects_opis`;

INSERT INTO `www`.`ects_wyst_jezyka` (`id_opisu`, `jezyk`) VALUES
    (10, 'angielski (materiały)'),
    (28, 'niemiecki');

INSERT INTO `www`.`ects_wyst_lektury` (`id_opisu`, `lektura`, `podstawowa`) VALUES
    (1,  'S. Bolkowski, Elektrotechnika, WSiP, Warszawa 2017', 1),
    (1,  'A. Markiewicz, Zbiór zadań z elektrotechniki, WSiP 2015', 0),
    (2,  'S. Bolkowski, Elektrotechnika, WSiP, Warszawa 2017', 1),
    (3,  'T. Dobrzański, Rysunek techniczny maszynowy, WNT 2018', 1),
    (4,  'T. Dobrzański, Technical Drawing, WNT 2018', 1),
    (5,  'M. Blicharski, Inżynieria materiałowa, WNT 2017', 1),
    (7,  'G. M. Fichtenholz, Rachunek różniczkowy i całkowy, t. 1, PWN 2007', 1),
    (7,  'W. Krysicki, L. Włodarski, Analiza matematyczna w zadaniach, cz. 1, PWN 2018', 0),
    (8,  'W. Krysicki, L. Włodarski, Analiza matematyczna w zadaniach, cz. 1, PWN 2018', 1),
    (9,  'A. Białynicki-Birula, Algebra liniowa z geometrią, PWN 1979', 1),
    (9,  'T. Jurlewicz, Z. Skoczylas, Algebra liniowa 1. Przykłady i zadania, GiS 2019', 0),
    (10, 'N. Wirth, Algorytmy + struktury danych = programy, WNT 2004', 1),
    (11, 'N. Wirth, Algorithms + Data Structures = Programs, Prentice Hall 1976', 1),
    (12, 'T. H. Cormen i in., Wprowadzenie do algorytmów, PWN 2012', 1),
    (12, 'L. Banachowski, K. Diks, W. Rytter, Algorytmy i struktury danych, WNT 2006', 0),
    (13, 'C. J. Date, Wprowadzenie do systemów baz danych, WNT 2000', 1),
    (14, 'C. J. Date, An Introduction to Database Systems, Addison-Wesley 2003', 1),
    (15, 'J. Koronacki, J. Mielniczuk, Statystyka dla studentów kierunków technicznych i przyrodniczych, WNT 2001', 1),
    (16, 'A. S. Tanenbaum, Sieci komputerowe, Helion 2012', 1),
    (19, 'M. Janion, Romantyzm, rewolucja, marksizm, Słowo/obraz terytoria 2000', 0),
    (19, 'A. Witkowska, R. Przybylski, Romantyzm, PWN 2009', 1),
    (20, 'R. Grzegorczykowa, R. Laskowski, H. Wróbel (red.), Gramatyka współczesnego języka polskiego. Morfologia, PWN 1998', 1),
    (21, 'M. Głowiński i in., Zarys teorii literatury, WSiP 1991', 1),
    (22, 'M. Głowiński et al., An Outline of Literary Theory, WSiP 1991', 1),
    (23, 'A. Markowski, Kultura języka polskiego. Teoria. Zagadnienia leksykalne, PWN 2005', 1),
    (25, 'R. Murphy, English Grammar in Use, CUP 2019', 1),
    (26, 'R. Murphy, English Grammar in Use, CUP 2019', 1),
    (27, 'J. Harmer, The Practice of English Language Teaching, Pearson 2015', 1),
    (27, 'J. Scrivener, Learning Teaching, Macmillan 2011', 0),
    (28, 'U. Hirschfeld, K. Reinke, Phonetik Simsalabim, Langenscheidt 1998', 1),
    (29, 'H. R. Varian, Mikroekonomia. Kurs średni - ujęcie nowoczesne, PWN 2016', 1),
    (30, 'H. R. Varian, Intermediate Microeconomics, Norton 2014', 1),
    (31, 'K. Sawicki (red.), Rachunkowość finansowa, PWE 2012', 1),
    (32, 'M. Trocki (red.), Nowoczesne zarządzanie projektami, PWE 2012', 1),
    (32, 'PMI, A Guide to the Project Management Body of Knowledge, 2021', 0),
    (34, 'P. Sztompka, Socjologia. Analiza społeczeństwa, Znak 2012', 1),
    (35, 'A. I. Brzezińska (red.), Psychologiczne portrety człowieka, GWP 2005', 1);

INSERT INTO `www`.`ects_wyst_dodatkowe` (`id_opisu`, `dodatkowe`)
SELECT `id_opisu`, CASE `id_jez`
        WHEN 2 THEN 'Office hours: see the institute''s notice board'
        WHEN 3 THEN 'Sprechstunden: siehe Aushang des Instituts'
        ELSE 'Konsultacje: według harmonogramu instytutu' END
FROM `www`.`ects_opis`;

INSERT INTO `www`.`ects_wyst_dodatkowe` (`id_opisu`, `dodatkowe`) VALUES
    (10, 'Zajęcia w pracowni komputerowej nr 214'),
    (13, 'Wymagane konto w systemie uczelnianym'),
    (17, 'Praca dyplomowa składana w formie elektronicznej'),
    (25, 'Grupy ćwiczeniowe według testu poziomującego');
