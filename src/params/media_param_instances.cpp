// One compiled copy of each parameter type the document classes use. DWORD and unsigned
// are the same type here.
#include "params/media_param_t.h"

template class MediaParamTB<int>;
template class MediaParamTB<unsigned>;
template class MediaParamTB<float>;
template class MediaParamTB<D3DXVECTOR3>;
template class MediaParamTB<ds_string>;
template class MediaParamTB<POINT>;
template class MediaParamT<int>;
template class MediaParamT<unsigned>;
template class MediaParamT<float>;
template class MediaParamT<D3DXVECTOR3>;
template class MediaParamT<ds_string>;
