/*
 * Keeps the server's Prometheus metrics and renders them as text for a scrape. The constructor
 * registers every family in one registry and creates the series whose labels are known beforehand;
 * the count and set methods then change them, and exposition serializes whatever the registry
 * holds. countCall, run for each call, keeps a cache per thread of the series it has used, so it
 * seldom has to search the registry by labels. The process's own figures change only through
 * sampleProcess, which has to run before exposition for them to be fresh.
 */
#include "metrics/servermetrics.h"

#include "metrics/processmetrics.h"

#include "portuguese/commandline.h"
#include "wire/wire_error.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <algorithm>
#include <vector>

namespace appserver::metrics {

using calls::RemoteDataModule;
using detail::ProcessMetrics;

namespace {

// Numbers each metrics object, starting at 1 so that the 0 of an unused thread cache matches none.
// An id is not handed out again, so a cache left by a destroyed object cannot pass for that of a
// new one, even at the same address.
std::atomic<quint64> nextId{1};

// From a fast call on loopback (tens of microseconds) to a query that waits for a lock.
const prometheus::Histogram::BucketBoundaries durationBuckets{
    0.00001, 0.000025, 0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
    0.025,   0.05,     0.1,     0.25,   0.5,     1,      2.5,   5,      10};

// What a call of a method the module has may end in, and one of a name it has not
// (ServerMetrics::kOtherMethod); why a connection may end before its welcome.
const char* const knownOutcomes[] = {"ok",
                                     wire::ErrorClass::ArgumentCount,
                                     wire::ErrorClass::ArgumentType,
                                     wire::ErrorClass::Database,
                                     wire::ErrorClass::Server,
                                     wire::ErrorClass::FrameTooLarge};
const char* const otherOutcomes[] = {wire::ErrorClass::UnknownMethod,
                                     wire::ErrorClass::ArgumentType};
const char* const refusalCauses[] = {wire::ErrorClass::ServerBusy, wire::ErrorClass::AccessDenied,
                                     wire::ErrorClass::UnknownModule, wire::ErrorClass::Protocol,
                                     wire::ErrorClass::FrameTooLarge};

} // namespace

namespace {

// The series a thread has used, for the metrics object that made them. A handful of
// methods and outcomes: a linear search by text costs a fraction of a hash lookup.
struct OutcomeSeries {
    QString outcome;
    // Borrowed from the registry of the owning ServerMetrics and not to be followed once that is
    // gone; countCall compares the owner's id before using it.
    prometheus::Counter* calls;
};

struct MethodSeries {
    // The label the series carries, not always the name called: names the module does not offer
    // share the entry kOtherMethod.
    QString method;
    prometheus::Histogram* duration;
    std::vector<OutcomeSeries> outcomes;
};

// One thread's cache, good only for the metrics object whose id is in owner.
struct ThreadSeries {
    quint64 owner = 0;
    std::vector<MethodSeries> methods;
};

// key is a pointer to the member to compare, so one search serves both methods and outcomes. It
// returns the list's end when nothing matches.
template <typename Series, typename Key>
auto findSeries(std::vector<Series>& list, Key key, const QString& text) {
    return std::find_if(list.begin(), list.end(),
                        [&](const Series& series) { return series.*key == text; });
}

// Each thread has its own, so searching and extending it needs no lock. A thread that alternated
// between two metrics objects would rebuild it at every change.
thread_local ThreadSeries threadSeries;

} // namespace

// Members are initialised in the order of their declaration, so registry_ has to be declared ahead
// of the families and process_, which all register in it. A family closed with Add({}) is a single
// series without labels; the others get theirs in the body below or on first use.
ServerMetrics::ServerMetrics(const QStringList& knownMethods)
    : id_(nextId++), registry_(std::make_shared<prometheus::Registry>()),
      calls_(prometheus::BuildCounter()
                 .Name("mac_appserver_calls_total")
                 .Help("Chamadas respondidas, por método e resultado (ok ou a classe do erro).")
                 .Register(*registry_)),
      durations_(prometheus::BuildHistogram()
                     .Name("mac_appserver_call_duration_seconds")
                     .Help("Duração das chamadas no servidor, da mensagem lida à resposta "
                           "escrita, por método.")
                     .Register(*registry_)),
      refusals_(prometheus::BuildCounter()
                    .Name("mac_appserver_connections_refused_total")
                    .Help("Conexões encerradas antes da saudação aceita, pela classe do erro.")
                    .Register(*registry_)),
      accessRefusals_(prometheus::BuildCounter()
                          .Name("mac_appserver_access_refusals_total")
                          .Help("Credenciais recusadas e chamadas recusadas por filial não "
                                "permitida, pela causa.")
                          .Register(*registry_)),
      databaseFailures_(prometheus::BuildCounter()
                            .Name("mac_appserver_database_failures_total")
                            .Help("Chamadas em que o banco de dados falhou (EDatabase).")
                            .Register(*registry_)
                            .Add({})),
      openConnections_(prometheus::BuildGauge()
                           .Name("mac_appserver_open_connections")
                           .Help("Conexões de estações abertas.")
                           .Register(*registry_)
                           .Add({})),
      queueDepth_(prometheus::BuildGauge()
                      .Name("mac_appserver_worker_queue_depth")
                      .Help("Conexões com mensagens prontas à espera da vez no trabalhador.")
                      .Register(*registry_)),
      databaseUp_(prometheus::BuildGauge()
                      .Name("mac_appserver_database_up")
                      .Help("1 quando o banco de dados respondeu à última verificação.")
                      .Register(*registry_)
                      .Add({})),
      certificateExpiry_(prometheus::BuildGauge()
                             .Name("mac_appserver_tls_certificate_expiry_timestamp_seconds")
                             .Help("Vencimento do certificado TLS do servidor, em segundos "
                                   "desde 1970 (UTC).")
                             .Register(*registry_)),
      acceptFailures_(prometheus::BuildCounter()
                          .Name("mac_appserver_accept_failures_total")
                          .Help("Conexões que não puderam ser aceitas (em geral por falta de "
                                "descritores de arquivo); cada uma é tentada de novo.")
                          .Register(*registry_)
                          .Add({})),
      process_(std::make_unique<ProcessMetrics>(*registry_)) {
    // Creating the series now exposes them as 0 before the first call, so a query sees a count
    // rise from 0 instead of a series appearing from nowhere.
    const auto addMethod = [this](const std::string& method, const auto& outcomes) {
        durations_.Add({{"method", method}}, durationBuckets);
        for (const char* outcome : outcomes) {
            calls_.Add({{"method", method}, {"outcome", outcome}});
        }
    };
    for (const QString& method : knownMethods) {
        addMethod(method.toStdString(), knownOutcomes);
    }
    // A single entry stands for all names the module does not offer, with only the outcomes such a
    // call may end in.
    addMethod(kOtherMethod, otherOutcomes);
    for (const char* cause : refusalCauses) {
        refusals_.Add({{"cause", cause}});
    }
    // The information is in the labels; the constant 1 lets a query join them to other series.
    prometheus::BuildGauge()
        .Name("mac_appserver_build_info")
        .Help("Sempre 1; os rótulos dizem a versão do servidor e a do Qt em uso.")
        .Register(*registry_)
        .Add({{"version", portuguese::programVersion().toStdString()}, {"qt", qVersion()}})
        .Set(1);
}

// Defined here because destroying the unique_ptr needs ProcessMetrics as a complete type.
ServerMetrics::~ServerMetrics() = default;

void ServerMetrics::countCall(const RemoteDataModule& module, const QString& method,
                              const QString& outcome, qint64 nanoseconds) {
    ThreadSeries& mine = threadSeries;
    // The cached pointers lead into another object's registry, so the whole cache is dropped, not
    // just the entry at hand.
    if (mine.owner != id_) {
        mine = ThreadSeries{id_, {}};
    }
    // The usual case ends with this search: a method already seen on this thread is found by its
    // name and offers is not asked.
    auto methodSeries = findSeries(mine.methods, &MethodSeries::method, method);
    if (methodSeries == mine.methods.end()) {
        // Only the names the module has are kept, so a desk's inventions add nothing.
        const QString label = module.offers(method) ? method : QString::fromLatin1(kOtherMethod);
        // The label may already be cached though the name was not: after an unknown "A", an
        // unknown "B" misses the first search and finds the kOtherMethod entry here.
        methodSeries = findSeries(mine.methods, &MethodSeries::method, label);
        if (methodSeries == mine.methods.end()) {
            // Add returns the existing series when the labels are already registered, so all
            // threads raise the same counters and each cache holds only pointers to them.
            mine.methods.push_back(
                {label, &durations_.Add({{"method", label.toStdString()}}, durationBuckets), {}});
            // push_back may move the elements and so invalidate the iterator, which is why it is
            // taken afresh from the end.
            methodSeries = mine.methods.end() - 1;
        }
    }
    auto outcomeSeries = findSeries(methodSeries->outcomes, &OutcomeSeries::outcome, outcome);
    if (outcomeSeries == methodSeries->outcomes.end()) {
        // The label comes from the cached entry, not from the method argument, so an unknown name
        // cannot get into the outcome counter either.
        methodSeries->outcomes.push_back(
            {outcome, &calls_.Add({{"method", methodSeries->method.toStdString()},
                                   {"outcome", outcome.toStdString()}})});
        outcomeSeries = methodSeries->outcomes.end() - 1;
    }
    outcomeSeries->calls->Increment();
    // Buckets are in seconds and include their upper bound: 2500000 ns is 0.0025 s and falls in
    // the 0.0025 bucket.
    methodSeries->duration->Observe(double(nanoseconds) / 1e9);
    // A database failure is counted twice on purpose of the two metrics: once under its method and
    // outcome, and once in this total without labels.
    if (outcome == QLatin1String(wire::ErrorClass::Database)) {
        databaseFailures_.Increment();
    }
}

// The series is looked up in the family on each count, without the thread cache. A class outside
// refusalCauses would create a series of its own, so callers should pass only a fixed set of error
// classes.
void ServerMetrics::countRefusal(const QString& errorClass) {
    refusals_.Add({{"cause", errorClass.toStdString()}}).Increment();
}

void ServerMetrics::countAcceptFailure() {
    acceptFailures_.Increment();
}

// No causes are created in advance, so a cause first shows in the output with its first refusal.
// As each distinct text makes a series, it must not carry data that varies, such as a desk's name.
void ServerMetrics::countAccessRefusal(const char* cause) {
    accessRefusals_.Add({{"cause", cause}}).Increment();
}

void ServerMetrics::setOpenConnections(int open) {
    openConnections_.Set(open);
}

// One series per worker number, created by the first report; each later report overwrites the
// value.
void ServerMetrics::setQueueDepth(int worker, int waiting) {
    queueDepth_.Add({{"worker", std::to_string(worker)}}).Set(waiting);
}

void ServerMetrics::setDatabaseUp(bool up) {
    databaseUp_.Set(up ? 1 : 0);
}

void ServerMetrics::sampleProcess() {
    process_->sample();
}

// The family has no series until the first call, so no expiry is exposed before one is known,
// where a preset 0 would read as a certificate that expired in 1970. A later call replaces the
// value.
void ServerMetrics::setCertificateExpiry(const QDateTime& expiry) {
    certificateExpiry_.Add({}).Set(double(expiry.toSecsSinceEpoch()));
}

// Collect takes the values as they stand now, so gauges show what was last set, not a fresh
// measurement.
std::string ServerMetrics::exposition() const {
    return prometheus::TextSerializer().Serialize(registry_->Collect());
}

} // namespace appserver::metrics
