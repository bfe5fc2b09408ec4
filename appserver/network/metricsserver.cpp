/*
 * Serves metrics and health over HTTP from one dedicated thread. The database probe, the HTTP
 * server and its listening socket live together in an endpoint that is made, used and destroyed on
 * that thread, with a context object carrying calls across to it. Starting and stopping block the
 * caller until the thread has done its part, so a failure to bind comes back as an exception from
 * the start.
 */
#include "network/metricsserver.h"

#include "network/healthprobe.h"
#include "network/steadytcpserver.h"

#include <QHttpServer>
#include <QHttpServerResponse>

#include <stdexcept>

namespace appserver::network::detail {

using metrics::ServerMetrics;
using storage::DatabaseUrl;

namespace {

const QString probeConnection = QStringLiteral("mac-appserver-health");
const QByteArray textFormat = QByteArrayLiteral("text/plain; version=0.0.4; charset=utf-8");
const QByteArray plainText = QByteArrayLiteral("text/plain; charset=utf-8");

} // namespace

// Member order matters: http is constructed before tcp because it is the parent tcp is given, and
// as the parent it also owns tcp, which is why that is a plain pointer.
struct MetricsServer::Endpoint {
    Endpoint(const DatabaseUrl& database, ServerMetrics& metrics)
        : probe(database, probeConnection),
          tcp(new SteadyTcpServer(
              QStringLiteral("métricas"), [&metrics] { metrics.countAcceptFailure(); }, &http)) {}

    HealthProbe probe;
    QHttpServer http;
    SteadyTcpServer* tcp;
};

MetricsServer::MetricsServer(ServerMetrics& metrics, DatabaseUrl database,
                             std::function<void()> beforeScrape)
    : metrics_(metrics), database_(std::move(database)), beforeScrape_(std::move(beforeScrape)) {
    thread_.setObjectName(QStringLiteral("mac-appserver-metrics"));
}

MetricsServer::~MetricsServer() {
    stop();
}

void MetricsServer::start(const QHostAddress& host, quint16 port) {
    context_.moveToThread(&thread_);
    thread_.start();
    QString failure;
    QMetaObject::invokeMethod(
        &context_,
        [&] {
            endpoint_ = std::make_unique<Endpoint>(database_, metrics_);
            Endpoint& e = *endpoint_;
            e.http.route("/metrics", QHttpServerRequest::Method::Get, [this, &e] {
                // The order is needed: the probe's answer and the gauges must be set before
                // exposition() writes the text, or the scrape would show the values of an earlier
                // one.
                metrics_.setDatabaseUp(e.probe.databaseAnswers());
                beforeScrape_();
                return QHttpServerResponse(textFormat,
                                           QByteArray::fromStdString(metrics_.exposition()));
            });
            e.http.route(
                "/health", QHttpServerRequest::Method::Get | QHttpServerRequest::Method::Head,
                [this, &e] {
                    const bool up = e.probe.databaseAnswers();
                    metrics_.setDatabaseUp(up);
                    return up ? QHttpServerResponse(plainText, QByteArrayLiteral("ok\n"))
                              : QHttpServerResponse(
                                    plainText,
                                    QStringLiteral("banco de dados inacessível\n").toUtf8(),
                                    QHttpServerResponse::StatusCode::ServiceUnavailable);
                });
            // On failure the endpoint is destroyed here, on its own thread, and the reason is left
            // for the blocked caller, who cannot receive an exception from this lambda.
            if (!e.tcp->listenSteadily(host, port)) {
                failure = e.tcp->errorString();
                endpoint_.reset();
                return;
            }
            e.http.bind(e.tcp);
            // Written while the caller of start() is blocked, so it can read both without a lock
            // afterwards. They come from the socket, so asking for port 0 yields the port the
            // system chose.
            address_ = e.tcp->serverAddress();
            port_ = e.tcp->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        // Ends the thread before throwing, since nothing is left for it to serve.
        stop();
        throw std::runtime_error(QStringLiteral("não foi possível escutar as métricas em %1:%2: %3")
                                     .arg(host.toString())
                                     .arg(port)
                                     .arg(failure)
                                     .toStdString());
    }
}

void MetricsServer::stop() {
    if (!thread_.isRunning()) {
        return;
    }
    // The endpoint's sockets belong to this thread's event loop, so it is destroyed there, while
    // the loop still runs and before quit().
    QMetaObject::invokeMethod(
        &context_, [this] { endpoint_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

} // namespace appserver::network::detail
