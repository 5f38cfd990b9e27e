#include "DmNFe.h"

namespace tavo {

TdmNFe::TdmNFe(QObject *parent) : TDataModule(QStringLiteral("dmNFe"), parent) {}

void TdmNFe::ImpressoraBobina(const QString &) { m_impressoraAtiva = false; }

void TdmNFe::AbrirGaveta(int) {}

} // namespace tavo
