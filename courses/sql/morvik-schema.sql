-- The tables of morvik's course database "db.mdb".
CREATE TABLE БДТест (
  Вопрос TEXT,
  Ответ1 TEXT,
  Ответ2 TEXT,
  Ответ3 TEXT,
  Ответ4 TEXT,
  Ответ5 TEXT,
  ОтветПр TEXT
);

CREATE TABLE Пользователи (
  Логин TEXT,
  Пароль TEXT,
  Группа TEXT
);

CREATE TABLE Тесты (
  Пользователь TEXT,
  Верно INTEGER
);

CREATE TABLE Лекции (НазваниеЛекции TEXT, АдресЛекции TEXT);
CREATE TABLE Лабы (НазваниеЛабы TEXT, АдресЛабы TEXT);
CREATE TABLE Видео (НазваниеВидео TEXT, АдресВидео TEXT);
