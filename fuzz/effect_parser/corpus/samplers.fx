param texture a;
param texture b;
sampler b unit 2 filter point address mirror;
sampler a address wrap;
param matrix m = identity;
param float[3] w = 1,2,3;
technique T { pass x { blend inv_src_alpha dest_alpha; depth_test on; depth_write off; cull cw; fragment %{ void main(){} %} } }
