technique T { pass { fragment %{
#define A(x) x x x x
#define B(x) A(A(A(A(x))))
void main() { B(B(gw_FragColor += vec4(0.01);)) }
%} } }
