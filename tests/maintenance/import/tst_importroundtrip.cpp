#include "columns/gridcolumns.h"
#include "columns/listgrid.h"
#include "data/query.h"
#include "maintenance/import/tfrmimport.h"
#include "output/gridexport.h"
#include "support/scripteddialogs.h"
#include "support/testdatabase.h"
#include "widgets/guard.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace zu;
using zu::test::ScriptedDialogs;

namespace {

// Every column of T_Cust but its key, as the import pairs them.
const QStringList kColumns{
    QStringLiteral("CustName"),    QStringLiteral("IDCode"),         QStringLiteral("Address"),
    QStringLiteral("Phone"),       QStringLiteral("Mobile"),         QStringLiteral("classCode"),
    QStringLiteral("GoodsCode"),   QStringLiteral("Goodsunit"),      QStringLiteral("Number"),
    QStringLiteral("Price"),       QStringLiteral("Money"),          QStringLiteral("GiftnameA"),
    QStringLiteral("GiftnameB"),   QStringLiteral("GiftNumberA"),    QStringLiteral("GiftNumberB"),
    QStringLiteral("gathering"),   QStringLiteral("Emptionaddress"), QStringLiteral("EmptionDate"),
    QStringLiteral("Install"),     QStringLiteral("OrderDate"),      QStringLiteral("AgainDate"),
    QStringLiteral("Zipcode"),     QStringLiteral("OrderCode"),      QStringLiteral("Voucherid"),
    QStringLiteral("BusinessMen"), QStringLiteral("Remark"),         QStringLiteral("CharA"),
    QStringLiteral("CharB"),       QStringLiteral("CharC"),          QStringLiteral("CharD"),
    QStringLiteral("intA"),        QStringLiteral("intB"),           QStringLiteral("intC"),
    QStringLiteral("intD"),        QStringLiteral("remind"),         QStringLiteral("DateA"),
    QStringLiteral("DateB"),       QStringLiteral("exeMen"),         QStringLiteral("TypeCode")};

// Customers with every kind of value the columns hold, and columns without one.
void fillCustomers(int count)
{
    TransactionGuard tx(data().conn());
    QSqlQuery q(data().conn().database());
    QStringList marks;
    for (int i = 0; i < kColumns.size(); ++i)
        marks << QStringLiteral("?");
    q.prepare(QStringLiteral("insert into T_Cust (%1) values (%2)")
                  .arg(kColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const QDate first(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        auto maybe = [i](int every, const QVariant& value) { return i % every == 0 ? QVariant() : value; };
        const QString n = QString::number(i);
        const QVariantList values{
            i % 997 == 0 ? QStringLiteral("客户 \"%1\"\t与\n换行\\").arg(i) : QStringLiteral("客户%1").arg(i),
            QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("北京市朝阳区建国路 %1 号, 3 单元").arg(i),
            QStringLiteral("010-%1").arg(i, 8, 10, QLatin1Char('0')),
            maybe(3, QStringLiteral("0139%1").arg(i, 7, 10, QLatin1Char('0'))),
            i % 5 == 0 ? QStringLiteral("空调") : QStringLiteral("冰箱"),
            QStringLiteral("SN%1").arg(i * 7919 % 1000003),
            QStringLiteral("KFR-%1GW").arg(25 + i % 50),
            i % 4 - 1,
            maybe(11, 2999.5 + (i % 100) / 8.0),
            (0.1 + 0.2) * (i % 13),
            maybe(2, QStringLiteral("保温杯")),
            maybe(5, QStringLiteral("电饭煲 %1").arg(i % 9)),
            maybe(2, 1 + i % 3),
            maybe(7, i % 2),
            -1234.56 + i,
            QStringLiteral("总店"),
            first.addDays(i % 1500).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
            maybe(3, QStringLiteral("安装%1部").arg(i % 4)),
            maybe(4, first.addDays(i % 900)
                         .startOfDay()
                         .addSecs(3600 * (i % 24) + 61 * (i % 60))
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
            QVariant(),
            maybe(6, QStringLiteral("100%1").arg(i % 1000, 3, 10, QLatin1Char('0'))),
            QStringLiteral("P%1").arg(i / 10),
            maybe(9, QStringLiteral("NO.%1").arg(i)),
            QStringLiteral("业务员%1").arg(i % 20),
            i % 5000 == 1 ? QVariant(QString(6000, QChar(0x5907)) + n)
                          : maybe(3, QStringLiteral("备注\n第二行 %1").arg(i)),
            QStringLiteral("A"),
            maybe(2, QStringLiteral("0012")),
            maybe(3, QStringLiteral("2024-03-05")),
            maybe(4, QStringLiteral("1,234")),
            i,
            maybe(2, -i),
            maybe(3, 0),
            QVariant(),
            maybe(5, QStringLiteral("2026-12-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))),
            QVariant(),
            maybe(8, QStringLiteral("2025-06-30 23:59:59")),
            QStringLiteral("Admin"),
            QStringLiteral("01%1").arg(1 + i % 9, 2, 10, QLatin1Char('0'))};
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values[v]);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    tx.commit();
}

// The customers in their order, each value by its kind, without the key; numbers to `digits`
// significant digits.
QStringList snapshot(const QStringList& columns, int digits)
{
    QStringList rows;
    Query q(data().conn());
    q.open(QStringLiteral("select %1 from T_Cust order by CusttityID").arg(columns.join(QLatin1Char(','))));
    const QHash<QString, ColumnType> types =
        data().dialect().columnTypes(data().conn().database(), QStringLiteral("T_Cust"));
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant value = q.value(c);
            if (value.isNull()) {
                row << QStringLiteral("<null>");
                continue;
            }
            switch (types.value(columns[c].toLower())) {
            case ColumnType::DateTime:
                row << q.asDateTime(columns[c]).toString(Qt::ISODate);
                break;
            case ColumnType::Integer:
            case ColumnType::Float:
                row << QString::number(value.toDouble(), 'g', digits);
                break;
            default:
                row << value.toString();
            }
        }
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestImportRoundTrip final : public QObject
{
    Q_OBJECT
private slots:
    // The program's own export of every customer column, imported again through the import
    // window, gives the same rows; the footer stays out. (An empty text and no value look the same
    // in a worksheet, so the rows hold none.)
    void ownExportComesBackTheSame_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("customers");
        // Every kind of value turns up within the first 1,500 customers, the longest cycle of
        // fillCustomers() (and three of the import's batches); a list longer than an .xls sheet is
        // the next case's.
        QTest::newRow("sqlite, xls") << QStringLiteral("sqlite") << QStringLiteral("客户信息.xls") << 1500;
        QTest::newRow("sqlite, xlsx") << QStringLiteral("sqlite") << QStringLiteral("客户信息.xlsx") << 1500;
        QTest::newRow("postgres, xls")
            << QStringLiteral("postgres") << QStringLiteral("客户信息.xls") << 1500;
        QTest::newRow("postgres, xlsx")
            << QStringLiteral("postgres") << QStringLiteral("客户信息.xlsx") << 1500;
    }
    void ownExportComesBackTheSame()
    {
        ZU_TEST_DATABASE(db);
        QFETCH(QString, file);
        QFETCH(int, customers);
        fillCustomers(customers);
        // libxlsxwriter writes numbers with 16 significant digits: 0.30000000000000004 comes back
        // as 0.3. An .xls file holds the number itself.
        const int digits = file.endsWith(QLatin1String(".xlsx")) ? 16 : 17;
        const QStringList before = snapshot(kColumns, digits);
        QCOMPARE(before.size(), customers);

        data().F().exec(QStringLiteral("update T_FieldShow set show = ? where TableName = ?"),
                        {true, QStringLiteral("T_Cust_show")});
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        exportThenImport(path, 40, customers);
        if (QTest::currentTestFailed())
            return;
        compareRows(before, snapshot(kColumns, digits));
    }

    // A list longer than an .xls sheet goes on in a second sheet and comes back whole, in order:
    // the first sheet's last row, the second sheet's titles left out, its first and last rows.
    void longXlsListComesBackWhole()
    {
        zu::test::TestDatabase db(QStringLiteral("sqlite"));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        const QStringList columns{QStringLiteral("CustName"), QStringLiteral("IDCode")};
        constexpr int kCustomers = 65537; // the titles and 65,535 rows, then two more
        // One statement: row by row, every insert would copy the pages the earlier ones changed.
        data().T().exec(QStringLiteral("insert into T_Cust (CustName, IDCode) "
                                       "with recursive n(i) as (select 0 union all select i + 1 from n "
                                       "where i + 1 < ?) select '客户' || i, printf('KH%06d', i) from n"),
                        {kCustomers});
        data().T().open(QStringLiteral("select count(*), max(IDCode) from T_Cust"));
        QCOMPARE(data().T().value(0).toInt(), kCustomers);
        QCOMPARE(data().T().value(1).toString(), QStringLiteral("KH065536"));
        data().T().close();
        const QStringList before = snapshot(columns, 17);
        Query& show = data().F();
        show.exec(QStringLiteral("update T_FieldShow set show = ? where TableName = ?"),
                  {false, QStringLiteral("T_Cust_show")});
        for (const QString& field : columns)
            show.exec(QStringLiteral("update T_FieldShow set show = ? where TableName = ? and Field = ?"),
                      {true, QStringLiteral("T_Cust_show"), field});
        QTemporaryDir dir;
        exportThenImport(dir.filePath(QStringLiteral("客户信息.xls")), int(columns.size()), kCustomers);
        if (QTest::currentTestFailed())
            return;
        const QStringList after = snapshot(columns, 17);
        QCOMPARE(after.value(65534), QStringLiteral("客户65534|KH065534"));
        QCOMPARE(after.value(65535), QStringLiteral("客户65535|KH065535"));
        compareRows(before, after);
    }

private:
    // Exports the customer list with the columns the layout shows to `path`, empties T_Cust and
    // imports the file again through the import window.
    static void exportThenImport(const QString& path, int shownColumns, int customers)
    {
        DataSet& list = data().qryCustom();
        list.open(QString(), {}, QStringLiteral("CusttityID"));
        ListGrid grid;
        LoadGridColumns(&grid, &list, QStringLiteral("T_Cust_show"));
        QCOMPARE(grid.columnCount(), shownColumns);
        ScriptedDialogs dialogs;
        dialogs.answerFile(path);
        dialogs.answer(QMessageBox::Cancel);
        QElapsedTimer t;
        t.start();
        guarded(nullptr, [&] { ExportGridToXls(nullptr, list, &grid, QStringLiteral("客户信息")); });
        qInfo("exported in %lld ms", t.elapsed());
        QVERIFY2(QFileInfo::exists(path), qPrintable(dialogs.messages().join(QLatin1Char('\n'))));
        list.close();
        data().T().exec(QStringLiteral("delete from T_Cust"));

        t.restart();
        dialogs.answerFile(path);
        TfrmImport window;
        window.FTableName = QStringLiteral("T_cust");
        window.show();
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Excel中共有 %1 条记录").arg(customers));
        qInfo("read in %lld ms", t.elapsed());
        t.restart();
        window.findChild<QPushButton*>(QStringLiteral("Btn_Start"))->click();
        qInfo("imported in %lld ms", t.elapsed());
        QCOMPARE(dialogs.messages().last(),
                 QStringLiteral("导入数据完成,导入成功 %1 条,导入失败 0 条").arg(customers));
    }

    static void compareRows(const QStringList& before, const QStringList& after)
    {
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            if (after[i] != before[i])
                QFAIL(qPrintable(
                    QStringLiteral("row %1:\n%2\n%3").arg(i).arg(before[i].left(300), after[i].left(300))));
    }
};

QTEST_MAIN(TestImportRoundTrip)
#include "tst_importroundtrip.moc"
