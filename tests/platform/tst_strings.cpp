// String lists and the strict string-to-integer conversion: their errors and edge cases.
#include "platform/core/Error.h"
#include "platform/core/StringList.h"

#include <QtTest>

class TestStrings : public QObject {
    Q_OBJECT

private slots:
    void listIndexOutOfBounds_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // On a two-entry list, 2 is the first index past the end.
        QTest::newRow("one past the end") << 2;
        QTest::newRow("far") << 100;
    }
    // Strings and Delete must both throw PlatformError naming the index, for example "List index
    // out of bounds (-1)".
    void listIndexOutOfBounds()
    {
        QFETCH(int, index);
        TStringList list;
        list.Add(QStringLiteral("a"));
        list.Add(QStringLiteral("b"));
        const QString expected = QStringLiteral("List index out of bounds (%1)").arg(index);
        try {
            list.Strings(index);
            QFAIL("Strings accepted the index");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), expected);
        }
        try {
            list.Delete(index);
            QFAIL("Delete accepted the index");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), expected);
        }
        // A refused Delete must leave both entries in place.
        QCOMPARE(list.Count(), 2);
    }

    // The valid range on an empty list is empty, so even 0 is refused.
    void emptyListRefusesIndexZero()
    {
        TStringList list;
        try {
            list.Strings(0);
            QFAIL("an empty list gave an entry");
        } catch (const PlatformError &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (0)"));
        }
    }

    // An empty list's Text is an empty string.
    void textEndsEveryLineWithCrLf()
    {
        TStringList list;
        QCOMPARE(list.Text(), QString());
        list.Add(QStringLiteral("select * from БДТест"));
        list.Add(QStringLiteral("where Вопрос  Like :a "));
        list.Add(QString());
        // Text puts CR LF after every entry, the last one included. The empty third entry
        // therefore adds a bare "\r\n", and inner and trailing blanks stay.
        QCOMPARE(list.Text(), QStringLiteral("select * from БДТест\r\nwhere Вопрос  Like :a \r\n\r\n"));
        // Deleting entry 0 moves the later entries down one place.
        list.Delete(0);
        QCOMPARE(list.Strings(0), QStringLiteral("where Вопрос  Like :a "));
    }

    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("digit") << "3" << true << 3;
        QTest::newRow("leading blanks") << "   5" << true << 5;
        QTest::newRow("plus") << "+4" << true << 4;
        QTest::newRow("minus, blanks first") << "  -12" << true << -12;
        QTest::newRow("leading zeros") << "0007" << true << 7;
        // "$" marks hexadecimal, so "$1F" is 31.
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        // The prefix and the hexadecimal digits are both accepted in either case.
        QTest::newRow("0X hex, lower digits") << "0Xff" << true << 255;
        // The sign comes before the "$".
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // It is written this way because 2147483648 does not fit in an int, so its negation cannot
        // be written as one literal.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        // Only leading blanks are skipped; a blank after the digits is refused.
        QTest::newRow("trailing blank") << "5 " << false << 0;
        QTest::newRow("text after digits") << "5a" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("decimal point") << "1.0" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        // Hexadecimal digits count only after a "$" or "0x" prefix.
        QTest::newRow("hex digit in decimal") << "1F" << false << 0;
        QTest::newRow("beyond the largest") << "2147483648" << false << 0;
        QTest::newRow("below the smallest") << "-2147483649" << false << 0;
        // "$80000000" is 2147483648, which is refused rather than wrapped to a negative number.
        QTest::newRow("hex beyond signed range") << "$80000000" << false << 0;
        QTest::newRow("very long") << "99999999999999999999" << false << 0;
        // Only spaces count as leading blanks; a tab is refused.
        QTest::newRow("tab before") << "\t5" << false << 0;
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << false << 0;
    }
    // An accepted text must be a valid row with the expected value. A refused one must be invalid,
    // and its message must quote the text as given, for example "'5 ' is not a valid integer
    // value".
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        try {
            const qint32 result = StrToInt(text);
            QVERIFY2(valid, qPrintable(QStringLiteral("accepted as %1").arg(result)));
            QCOMPARE(result, value);
        } catch (const PlatformError &e) {
            QVERIFY2(!valid, qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
