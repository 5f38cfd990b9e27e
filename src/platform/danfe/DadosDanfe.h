#pragma once

#include "danfe/CartaCorrecao.h"
#include "danfe/Danfe.h"
#include "report/Relatorio.h"

#include <QImage>
#include <QString>

namespace tavo::danfe {

// The data the printouts' layouts (resources/Report/NFCe, resources/Report/NFe) are filled
// with: variables named after what they hold (EMIT_NOME, CHAVE_GRUPOS, VNF…) and the datasets
// Itens and Pagamentos. Images go as data: addresses (LOGO, QRCODE_IMG, BARRAS_IMG), to be
// written with triple braces.

// The NFC-e on A4 or on the roll PDF. `tributos` false leaves TRIBUTOS empty; `qrLateral`
// sets QR_LATERAL. A logo file that cannot be read leaves LOGO empty and says so in *aviso.
void preencheDadosNFCe(report::Dados &dados, const nfe::NotaLida &nota, const AjustesDanfe &ajustes,
                       bool tributos, bool qrLateral, QString *aviso = nullptr);

// The NF-e's DANFE.
void preencheDadosNfe(report::Dados &dados, const nfe::NotaLida &nota, const AjustesDanfe &ajustes,
                      QString *aviso = nullptr);

// The correction letter (Report/NFe/CartaCorrecao.html): the key with BARRAS_IMG, the model,
// series and number the key carries, the event, its registration, the correction and the
// conditions of use.
void preencheDadosCartaCorrecao(report::Dados &dados, const CartaCorrecaoLida &carta, const AjustesDanfe &ajustes,
                                QString *aviso = nullptr);

using report::enderecoImagem;

} // namespace tavo::danfe
