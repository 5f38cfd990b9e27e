// The web-service steps: the text of each, and what happens on every change (the observer
// told, pending events processed).

#include "EstadoServico.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

using namespace tavo;

TEST(EstadoServico, EachStepHasItsText)
{
    const struct { EstadoServico estado; const char *texto; } casos[] = {
        {EstadoServico::Ocioso, ""},
        {EstadoServico::StatusServico, "Verificando Status do servico..."},
        {EstadoServico::Enviando, "Enviando dados da NFe..."},
        {EstadoServico::Recebendo, "Recebendo dados da NFe..."},
        {EstadoServico::Consultando, "Consultando NFe..."},
        {EstadoServico::Cancelando, "Enviando cancelamento de NFe..."},
        {EstadoServico::Inutilizando, "Enviando pedido de Inutilização..."},
        {EstadoServico::ConsultandoRecibo, "Consultando Recibo de Lote..."},
        {EstadoServico::ConsultandoCadastro, "Consultando Cadastro..."},
        {EstadoServico::EnviandoEmail, "Enviando Email..."},
        {EstadoServico::CartaCorrecao, "Enviando Carta de Correção..."},
        {EstadoServico::Evento, "Enviando Evento..."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(textoEstado(c.estado), QString::fromUtf8(c.texto));
    }
}

TEST(EstadoServico, EveryChangeTellsTheObserverAndProcessesPendingEvents)
{
    QList<EstadoServico> vistos;
    setObservadorEstado([&](EstadoServico e) { vistos += e; });
    const EstadoServico passos[] = {EstadoServico::StatusServico, EstadoServico::Enviando, EstadoServico::Ocioso};
    for (EstadoServico e : passos) {
        bool rodou = false;
        QTimer::singleShot(0, qApp, [&] { rodou = true; });
        AvisaEstadoServico(e);
        EXPECT_TRUE(rodou) << int(e);
    }
    EXPECT_EQ(vistos, QList<EstadoServico>(std::begin(passos), std::end(passos)));

    // No observer: only the events.
    setObservadorEstado({});
    bool rodou = false;
    QTimer::singleShot(0, qApp, [&] { rodou = true; });
    AvisaEstadoServico(EstadoServico::Consultando);
    EXPECT_TRUE(rodou);
    EXPECT_EQ(vistos.size(), 3);
}
