// What the query builder costs each time a statement is read into it or a
// column changes: the diagram, the column grid and the clauses are rebuilt.
// Floor: reading and writing the same statement with the parser and writer
// alone. Aim: under 3 times the floor for a SELECT of 200 lines. events_ms
// is the part of the figure spent in the event loop: repainting the visible
// grid cells, the headers, the scroll bar and the diagram, which the floor
// does not do at all.
//   build-<you>/QueryBuilderRebuildBenchmark

#include "BenchSupport.h"

#include "objects/querybuilder/QbParser.h"
#include "objects/querybuilder/QbSqlWriter.h"
#include "objects/querybuilder/QueryBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

namespace {

const int FieldsPerTable = 120;

void describeTables(TQbMetadata& metadata)
{
    metadata.lock();
    // Each table is filled before the next is added: adding one may move the others.
    QbMetaObject& customers = metadata.addTable(QString(), QStringLiteral("customers"));
    customers.addField(QStringLiteral("id"), ftInteger, 4, true, QStringLiteral("int4"));
    for (int f = 0; f < FieldsPerTable; ++f)
        customers.addField(QStringLiteral("c%1").arg(f), ftWideString, 50, false, QStringLiteral("varchar"));
    customers.addRelation({QStringLiteral("id")}, QString(), QStringLiteral("orders"), {QStringLiteral("customer_id")});
    QbMetaObject& orders = metadata.addTable(QString(), QStringLiteral("orders"));
    orders.addField(QStringLiteral("id"), ftInteger, 4, true, QStringLiteral("int4"));
    orders.addField(QStringLiteral("customer_id"), ftInteger, 4, false, QStringLiteral("int4"));
    for (int f = 0; f < FieldsPerTable; ++f)
        orders.addField(QStringLiteral("o%1").arg(f), ftBCD, 10, false, QStringLiteral("numeric"));
    metadata.unlock();
}

// A statement of `lines` lines: one column per line, some with an alias,
// between the clauses around them. Another `shift` gives other columns in
// every row.
QString statement(int lines, int shift)
{
    QStringList columns;
    for (int i = 0; columns.size() < lines - 6; ++i) {
        const int f = (i / 2 + shift) % FieldsPerTable;
        const QString field = i % 2 ? QStringLiteral("o.o%1").arg(f) : QStringLiteral("c.c%1").arg(f);
        columns << (i % 7 == 3 ? QStringLiteral("  %1 AS alias%2").arg(field).arg(i) : QStringLiteral("  ") + field);
    }
    return QStringLiteral("SELECT\n") + columns.join(QStringLiteral(",\n"))
         + QStringLiteral("\nFROM customers c\nINNER JOIN orders o ON c.id = o.customer_id\nWHERE o.o1 > 10\n"
                          "AND c.c2 <> 'x'\nORDER BY o.o1 DESC, c.c2");
}

void BM_ReadStatementIntoBuilder(benchmark::State& state)
{
    TQueryBuilder builder;
    builder.setType(qbPostgreSQL);
    builder.resize(1000, 700);
    describeTables(builder.metadata());
    builder.show();
    // Two statements of the same length whose rows all differ, read in turn.
    const QString statements[] = {statement(int(state.range(0)), 0), statement(int(state.range(0)), 1)};
    int next = 0;
    qint64 eventsNs = 0;  // the part of the figure spent in the event loop: mostly repainting
    QElapsedTimer events;
    BenchSupport::runAgainstFloor(
        state, 3.0,
        [&] {
            builder.parse(statements[next]);
            benchmark::DoNotOptimize(builder.sql());
            events.start();
            QApplication::processEvents(); // what the rebuild left for the event loop
            eventsNs += events.nsecsElapsed();
        },
        [&] {
            QbQuery query;
            TParserError error;
            QbParser(qbPostgreSQL).parse(statements[next], query, error);
            benchmark::DoNotOptimize(QbSqlWriter(qbPostgreSQL).sql(query));
            next = 1 - next;
        });
    state.counters["rows"] = double(builder.columnGrid()->rowCount());
    state.counters["events_ms"] = double(eventsNs) / 1e6 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_ReadStatementIntoBuilder)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
