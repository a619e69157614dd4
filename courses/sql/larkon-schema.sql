-- The tables of larkon's course database "Ado.mdb". larkon only reads this database.
--
-- One table per test. Its name is the test's name exactly as it stands on its line of the
-- test list "comit.bin" (a name with blanks or other letters is written in double quotes).
-- Each row is one question; larkon asks the rows once each, in the table's order. Column
-- names are found without regard to letter case; further columns are ignored.
--   Vopros         the question
--   Otv1 .. Otv5   the answers shown on the buttons A .. E
--   prav           the right answer: the capital Latin letter A, B, C, D or E alone
CREATE TABLE "Тест 1" (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, Otv5 TEXT, prav TEXT);
INSERT INTO "Тест 1" VALUES
  ('Сұрақ', 'Жауап A', 'Жауап B', 'Жауап C', 'Жауап D', 'Жауап E', 'B');

-- The grades table: only its first row is read. A test's total (one point per right answer)
-- below udo earns 2; from udo on 3, from hor on 4, from otl on 5.
CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER);
INSERT INTO Oc VALUES (3, 4, 5);
